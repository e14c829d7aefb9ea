#pragma once

class QWidget;

// Small helpers every form uses.
namespace FormUtil {
// Twips to pixels on the widget's screen.
int twips(const QWidget* widget, int twips);
// Centres the window on its screen (traces "centering form").
void CenterForm(QWidget* form);
} // namespace FormUtil
