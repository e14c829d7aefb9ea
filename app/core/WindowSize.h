#pragma once

#include <QSize>

// The main window's size between runs, kept in the settings store (section
// "Window", values "Width" and "Height", in pixels).
namespace WindowSize
{
// The size kept last, no smaller than designed and no larger than available
// (when known); designed when none is kept or the store cannot be read.
QSize restored(const QSize& designed, const QSize& available);
// Keeps size; a store that cannot be written is traced and otherwise ignored.
void keep(const QSize& size);
} // namespace WindowSize
