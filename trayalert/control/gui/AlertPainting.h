#pragma once

#include "AlertSurface.h"

#include <QSizeF>
#include <QString>

// Painting an alert box once, onto its surface: the background (sine
// gradient from the back colour, or the back picture stretched), the icon,
// and the caption's lines centred with the text extent recorded.
namespace AlertPainting
{

// The background of the box. Any failing step is skipped.
void GradientFill(AlertSurface& box, double gradientAdjustment);
// The icon in its own size with its transparency, top-left at (x, y) twips.
void DrawIcon(AlertSurface& box, const QImage& icon, double x, double y);
// Prints the caption's lines (lines separated by CR LF or "|") centred, and
// returns the text extent "start:end" (twips, the top of the first line and
// just below the last) for the close glyph's tag. Nothing is drawn beyond the
// box: a line wider than it ends in an ellipsis at its edge, and of a caption
// taller than it only the lines that fit are printed, the last ending in an
// ellipsis. Throws ControlError.
QString PrintCaption(QString caption, AlertSurface& box);

// The caption measured as one multi-line text (lines separated by CR LF) in
// font: width of the widest line and height of all lines, twips.
QSizeF TextExtent(const QString& caption, const QFont& font, double twipsPerPixel);
// The same, measured only as far as a box of at most `most` (twips) can show:
// lines below it count for the height without being measured, and each line is
// measured up to the characters that width can take. Exact for a caption that
// fits; for a larger one at least `most` in the dimension it overflows, as long
// as its characters take room.
QSizeF TextExtent(const QString& caption, const QFont& font, double twipsPerPixel, const QSizeF& most);

} // namespace AlertPainting
