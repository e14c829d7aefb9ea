/*
 * Turns the date, time and zone texts of an auction's end into one local date value, counted in
 * days with the time as a fraction. The time text is checked here, while clsDateFormat handles the
 * date and zone.
 */
#include "AuctionEnd.h"

#include "clsDateFormat.h"
#include "core/AppError.h"

#include <QRegularExpression>

double timeOfDayValue(const QString& timeText)
{
    static const QRegularExpression pattern(QStringLiteral("^ *([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))? *$"));
    const QRegularExpressionMatch match = pattern.match(timeText);
    if (!match.hasMatch()) {
        throw AppError(13, QStringLiteral("Type mismatch"));
    }
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).toInt(); // 0 when absent
    // The pattern admits any two digits, so the ranges are checked here: "24:00" is refused. "
    // 10:00:00" gives 36000 / 86400, about 0.4167.
    if (hours > 23 || minutes > 59 || seconds > 59) {
        throw AppError(13, QStringLiteral("Type mismatch"));
    }
    return double(hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

double auctionEndToLocal(const QString& dateText, const QString& timeText, const QString& zone)
{
    clsDateFormat dateFormat;
    dateFormat.setMonthNames({QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                              QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                              QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                              QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")});
    const double date = dateFormat.ConvertDate(dateText, QStringLiteral("m-d-y"));
    const double time = timeOfDayValue(timeText);
    // Before 1899-12-30 the whole days are negative and the time still counts
    // forward into the day.
    const double endsThere = date >= 0 ? date + time : date - time;
    // Converted only after date and time are joined, so that a zone shift can carry the end across
    // midnight.
    return dateFormat.ToLocalTime(endsThere, zone);
}
