/*
 * Converts between local date-times, day-count numbers and one text form. Texts go through
 * QDateTime on the way to or from a number, so both overloads of format() share one rounding rule
 * and parseValue() accepts just what parse() does. Failure is passed on as a value, not thrown: an
 * invalid QDateTime, an empty text or nullopt.
 */
#include "GeneralDate.h"

#include <cmath>

namespace {
// Functions rather than namespace-scope objects, so the routines work from
// other files' static initialisers too.
QDate epoch()
{
    return QDate(1899, 12, 30);
}
constexpr qint64 kMsPerDay = 86400000;
QString dateTimeFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}
QString dateFormat()
{
    return QStringLiteral("yyyy-MM-dd");
}
} // namespace

double GeneralDate::toValue(const QDateTime& localTime)
{
    const QDateTime local = localTime.timeSpec() == Qt::LocalTime ? localTime : localTime.toLocalTime();
    // 1899-12-29 06:00 is day -1 with fraction 0.25 and becomes -1.25; 1899-12-31 06:00 becomes
    // 1.25.
    const qint64 days = epoch().daysTo(local.date());
    const double fraction = double(local.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Negative values keep the time of day as a positive fraction away from the day.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime GeneralDate::fromValue(double value)
{
    // Rejecting NaN, infinities and huge values first keeps the conversion to qint64 below
    // defined.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) {
        return {};
    }
    const double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    qint64 days = qint64(whole);
    // Rounding can yield a whole day, 86400000 ms, which no QTime holds, so it is carried into the
    // day: 1.9999999999 becomes day 2 at midnight.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString GeneralDate::format(const QDateTime& localTime)
{
    if (!localTime.isValid()) {
        return {};
    }
    QDateTime local = localTime.timeSpec() == Qt::LocalTime ? localTime : localTime.toLocalTime();
    const int ms = local.time().msec();
    if (ms != 0) {
        // Round to the nearest second, as the text has no fractions.
        local = local.addMSecs(ms >= 500 ? 1000 - ms : -ms);
    }
    // Tested after the rounding, since that can reach midnight: 23:59:59.700 gains 300 ms and is
    // written as the next day's date alone.
    if (local.time() == QTime(0, 0)) {
        return local.toString(dateFormat());
    }
    return local.toString(dateTimeFormat());
}

QString GeneralDate::format(double value)
{
    return format(fromValue(value));
}

std::optional<QDateTime> GeneralDate::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDateTime result = QDateTime::fromString(trimmed, dateTimeFormat());
    if (!result.isValid()) {
        const QDate date = QDate::fromString(trimmed, dateFormat());
        if (date.isValid()) {
            result = QDateTime(date, QTime(0, 0));
        }
    }
    if (!result.isValid()) {
        return std::nullopt;
    }
    return result;
}

std::optional<double> GeneralDate::parseValue(const QString& text)
{
    const auto dt = parse(text);
    if (!dt) {
        return std::nullopt;
    }
    return toValue(*dt);
}
