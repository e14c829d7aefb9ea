/*
 * Gives the pinned instant while a valid one is set, else the system time. A mutex guards that
 * shared value for both reading and writing.
 */
#include "Clock.h"

#include <QMutex>

namespace
{
// Read by the bidding engine's thread while a test may set it.
QMutex& fixedMutex()
{
    static QMutex mutex;
    return mutex;
}

QDateTime& fixedInstant()
{
    static QDateTime instant;
    return instant;
}
} // namespace

QDateTime Clock::now()
{
    {
        const QMutexLocker locker(&fixedMutex());
        if (fixedInstant().isValid()) {
            return fixedInstant();
        }
    }
    return QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& instant)
{
    // An invalid instant is stored as an invalid QDateTime, which now() takes as nothing pinned.
    const QDateTime local = instant.isValid() ? instant.toLocalTime() : QDateTime();
    const QMutexLocker locker(&fixedMutex());
    fixedInstant() = local;
}

void Clock::reset()
{
    const QMutexLocker locker(&fixedMutex());
    fixedInstant() = QDateTime();
}
