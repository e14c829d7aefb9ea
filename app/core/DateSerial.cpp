#include "DateSerial.h"

#include "AppError.h"

namespace
{
// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar
// (with a year 0); any year, month 1..12.
qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
} // namespace

double dateSerial(int year, int month, int day)
{
    if (year >= 0 && year <= 29) {
        year += 2000;
    } else if (year >= 30 && year <= 99) {
        year += 1900;
    }
    // Whole months from year 0, split back into a year and a month 1..12.
    const qint64 months = qint64(year) * 12 + (qint64(month) - 1);
    const qint64 wholeYears = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int monthInYear = int(months - wholeYears * 12) + 1;

    static const qint64 epoch = daysFromCivil(1899, 12, 30);
    static const qint64 first = daysFromCivil(100, 1, 1) - epoch;
    static const qint64 last = daysFromCivil(9999, 12, 31) - epoch;
    const qint64 serial = daysFromCivil(wholeYears, monthInYear, 1) + (qint64(day) - 1) - epoch;
    if (serial < first || serial > last) {
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    }
    return double(serial);
}
