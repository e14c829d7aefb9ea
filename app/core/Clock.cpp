#include "Clock.h"

namespace {
QDateTime& fixedInstant()
{
    static QDateTime instant;
    return instant;
}
} // namespace

QDateTime Clock::now()
{
    if (fixedInstant().isValid()) {
        return fixedInstant();
    }
    return QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& instant)
{
    fixedInstant() = instant.isValid() ? instant.toLocalTime() : QDateTime();
}

void Clock::reset()
{
    fixedInstant() = QDateTime();
}
