#pragma once

#include <functional>

class AppError;
class QColor;
class QFont;
class QLabel;
class QWidget;

// Small helpers every form uses.
namespace FormUtil
{
// How much wider the font is than the one the forms were laid out for (at least 1).
double fontScale(const QFont& font);
// Twips to pixels on the widget's screen, scaled for the widget's font.
int twips(const QWidget* widget, int twips);
// Centres the window on its screen (traces "centering form").
void CenterForm(QWidget* form);
// Runs an event handler; a numbered error it raises is shown to the user
// instead of ending the program.
void guarded(const std::function<void()>& handler);
// Shows a numbered error to the user (and traces it).
void showError(const AppError& error);
// The widget's text in colour (through its palette: style sheets would bring
// the style sheet machinery into every form that uses one).
void setTextColour(QWidget* widget, const QColor& colour);
// A notice line: dark amber text on a pale yellow ground, 2 pixels inside.
void setNoticeLook(QLabel* label);
} // namespace FormUtil
