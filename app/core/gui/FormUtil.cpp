/*
 * Sizes, places and colours widgets, and turns an AppError into a traced message box. twips()
 * relies on fontScale(), so layouts grow with both the screen's resolution and the widget's font.
 * guarded() hands what it catches to showError().
 */
#include "FormUtil.h"

#include "core/AppError.h"
#include "core/TraceLog.h"
#include "core/Twips.h"
#include "prompt/Prompt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

double FormUtil::fontScale(const QFont& font)
{
    // The forms were laid out for a font whose letters average 5.6 pixels at
    // 96 dpi; a wider desktop font gets proportionally more room.
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // An average of 7 pixels at 96 dpi gives 7 / 5.6 = 1.25; dividing by the dpi scale keeps
    // resolution from being counted twice in twips().
    const double average = metrics.horizontalAdvance(letters) / letters.size();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiScale = (screen ? screen->logicalDotsPerInch() : 96.0) / 96.0;
    return qMax(1.0, average / (5.6 * dpiScale));
}

int FormUtil::twips(const QWidget* widget, int twips)
{
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const double scale = widget ? fontScale(widget->font()) : 1.0;
    return int(std::lround(Twips::toPixels(twips, screen ? screen->logicalDotsPerInch() : 96.0) * scale));
}

void FormUtil::CenterForm(QWidget* form)
{
    traceLog(QStringLiteral("centering form"));
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // The screen's own offset counts: a 400 pixel wide form on a 1920 wide screen starting at x
    // 1920 goes to 1920 + 760 = 2680.
    const QRect area = screen->geometry();
    form->move(area.x() + (area.width() - form->width()) / 2, area.y() + (area.height() - form->height()) / 2);
}

void FormUtil::guarded(const std::function<void()>& handler)
{
    // Exceptions of other types pass through to the caller.
    try {
        handler();
    } catch (const AppError& error) {
        showError(error);
    }
}

void FormUtil::showError(const AppError& error)
{
    traceLog(QStringLiteral("Error Occured: ") + error.description());
    Prompt::current().ask(QStringLiteral("Error# = %1\r\nDescription = %2")
                              .arg(AppError::formatNumber(error.number()), error.description()),
                          Prompt::Buttons::Ok, Prompt::Icon::Critical, Prompt::applicationTitle());
}

void FormUtil::setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText and entry fields with Text, so both roles are set.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void FormUtil::setNoticeLook(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x7a, 0x4b, 0x00));
    palette.setColor(QPalette::Window, QColor(0xff, 0xf6, 0xd8));
    label->setPalette(palette);
    // Without this the label would not paint the Window colour set above.
    label->setAutoFillBackground(true);
    label->setMargin(2);
}
