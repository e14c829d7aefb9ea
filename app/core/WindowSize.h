#pragma once

#include <QSize>

// The main window's size between runs, kept in the settings store (section
// "Window", values "Width" and "Height", in pixels).
namespace WindowSize
{
// The size kept last, no smaller than designed and no larger than available
// (when known). When none is kept (or the store cannot be read), a first size
// roomier than designed, so that the lists show all their columns.
QSize restored(const QSize& designed, const QSize& available);
// The first size of a window designed at designed.
QSize firstSize(const QSize& designed);
// Keeps size; a store that cannot be written is traced and otherwise ignored.
void keep(const QSize& size);
} // namespace WindowSize
