#pragma once

#include <QColor>
#include <QPalette>

// Colour values (0x00BBGGRR, or 0x80000000 plus a system colour index) made
// plain for drawing: system colours come from the widget's palette.
namespace SystemColor
{

// The plain colour (0x00BBGGRR) of a colour value; a system colour without a
// counterpart is black.
quint32 plain(quint32 value, const QPalette& palette);
QColor toQColor(quint32 plainColor);
quint32 fromQColor(const QColor& color);

} // namespace SystemColor
