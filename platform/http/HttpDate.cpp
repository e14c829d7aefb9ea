/*
 * Converts between the fixed-width HTTP date text and milliseconds since the epoch, in UTC both
 * ways. Parsing splits the text at spaces and colons, checks each field's width and then lets Qt's
 * date and time types judge the ranges; formatting pads the same fields with zeros.
 */
#include "HttpDate.h"

#include <QDateTime>
#include <QList>

namespace
{
const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A run of exactly count digits.
std::optional<int> digits(const QByteArray& text, qsizetype count)
{
    if (text.size() != count) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        // Signs and blanks are refused too, which a plain toInt() would let through.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}
} // namespace

std::optional<qint64> HttpDate::parse(const QByteArray& text)
{
    // day-name "," SP day SP month SP year SP hour ":" minute ":" second SP "GMT"
    const QList<QByteArray> parts = text.trimmed().split(' ');
    // Two spaces in a row produce an empty part, so the count is no longer 6 and the text is
    // refused.
    if (parts.size() != 6 || parts.at(5) != "GMT" || !parts.at(0).endsWith(',')) {
        return std::nullopt;
    }
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (parts.at(2) == kMonths[m]) {
            month = m + 1;
        }
    }
    const QList<QByteArray> clock = parts.at(4).split(':');
    const std::optional<int> day = digits(parts.at(1), 2);
    const std::optional<int> year = digits(parts.at(3), 4);
    if (month == 0 || !day || !year || clock.size() != 3) {
        return std::nullopt;
    }
    const std::optional<int> hour = digits(clock.at(0), 2);
    const std::optional<int> minute = digits(clock.at(1), 2);
    const std::optional<int> second = digits(clock.at(2), 2);
    if (!hour || !minute || !second) {
        return std::nullopt;
    }
    const QDate date(*year, month, *day);
    const QTime time(*hour, *minute, *second);
    // Fields can have the right width and still name no real moment, such as 30 Feb or hour 24.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // "Sun, 06 Nov 1994 08:49:37 GMT" gives 784111777000.
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

QByteArray HttpDate::format(qint64 msSinceEpoch)
{
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC);
    const QDate date = instant.date();
    const QTime time = instant.time();
    // Qt counts weekdays from Monday = 1 and months from 1, hence the - 1 for both tables.
    // Milliseconds are dropped, so parsing the result gives back the whole second.
    return QByteArray(kDays[date.dayOfWeek() - 1]) + ", " + QByteArray::number(date.day()).rightJustified(2, '0') + ' '
        + kMonths[date.month() - 1] + ' ' + QByteArray::number(date.year()).rightJustified(4, '0') + ' '
        + QByteArray::number(time.hour()).rightJustified(2, '0') + ':'
        + QByteArray::number(time.minute()).rightJustified(2, '0') + ':'
        + QByteArray::number(time.second()).rightJustified(2, '0') + " GMT";
}
