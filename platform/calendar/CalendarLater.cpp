/*
 * Defers a callable by posting it as a zero-length timer on a context object.
 */
#include "CalendarLater.h"

#include <QCoreApplication>
#include <QTimer>

void calendarLater(QObject* context, std::function<void()> work)
{
    QTimer::singleShot(0, context ? context : QCoreApplication::instance(), std::move(work));
}
