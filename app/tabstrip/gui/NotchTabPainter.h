#pragma once

#include <QFont>
#include <QImage>
#include <QPalette>

class NotchTabModel;

// Paints the laid-out tab strip of model onto surface (the control's client
// area): background, page frame, notched outlines, shading of the unselected
// tabs, the selected tab joined to the frame, the focus and hot highlights,
// pictures and captions. System colours come from palette; captions use font.
void paintNotchTabStrip(QImage& surface, const NotchTabModel& model, const QPalette& palette, const QFont& font);
