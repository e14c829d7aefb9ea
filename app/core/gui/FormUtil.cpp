#include "FormUtil.h"

#include "core/TraceLog.h"
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int FormUtil::twips(const QWidget* widget, int twips)
{
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return Twips::toPixels(twips, screen ? screen->logicalDotsPerInch() : 96.0);
}

void FormUtil::CenterForm(QWidget* form)
{
    traceLog(QStringLiteral("centering form"));
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->geometry();
    form->move(area.x() + (area.width() - form->width()) / 2, area.y() + (area.height() - form->height()) / 2);
}
