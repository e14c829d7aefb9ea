#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Turns an auction's end date text such as "Jul-17-04" into a date value
// under a small pattern such as "m-d-y", and moves a date-time given in a
// named time zone into the computer's local time. One instance per
// conversion; an instance keeps whatever the last pattern and date text set.
//
// Every failure is raised as AppError. Reading a pattern or a date text fails
// with 0x80040201 (a character out of place), 0x80040202 (the text ended
// early), 13 (a number part that is not a number, or a month name without
// month names) or 6 (a number part out of the 16-bit range); these carry the
// description "Unexpected end of string" when the end was reached, else
// "Unexpected character X at position N".
class clsDateFormat
{
public:
    static constexpr qint32 UnexpectedCharacter = qint32(0x80040201u);
    static constexpr qint32 UnexpectedEnd = qint32(0x80040202u);

    // Reads a pattern of the letters d, m and y, each followed by one
    // separator (- / or .) except the last, e.g. "m-d-y". The first separator
    // an instance sees is its separator for good; a letter that occurs again
    // takes its last position, one that is missing keeps its old position.
    void setDateFormat(const QString& s);
    // The twelve month names matched, ignoring case, against a month part
    // that is not a number. Any number of names other than twelve raises
    // error 9 "Subscript out of range" and keeps the names there were.
    void setMonthNames(const QStringList& a);

    // Sets the pattern when one is given, reads dateString and returns the
    // date value of the parsed year, month and day (see dateSerial).
    double ConvertDate(const QString& dateString, const QString& dateFormat = {});
    // Reads a date text of three parts of at most four letters or digits,
    // separated by the pattern's separator, into the parsed day, month and year.
    void ParseDate(const QString& s);
    // d is a date-time in the zone named by the abbreviation timeZone (see
    // TimeZoneOffset); the result is the same instant in local time, taking
    // the local bias in force now in whole hours, halves to the even hour.
    double ToLocalTime(double d, const QString& timeZone) const;

private:
    // Offset from UTC in hours, east positive, of a zone abbreviation (exact
    // letter case); 0 for an abbreviation the table does not hold.
    static double TimeZoneOffset(const QString& timeZone);
    void storePart(const QString& part);

    qint16 m_dayPosition = 0;
    qint16 m_monthPosition = 0;
    qint16 m_yearPosition = 0;
    qint16 m_formatPartCount = 0;
    QString m_separator;
    std::optional<QStringList> m_monthNames;
    qint16 m_day = 0;
    qint16 m_month = 0;
    qint16 m_year = 0;
    qint16 m_parsePartCount = 0;
};
