#pragma once

#include <QDateTime>

#include <optional>

// Date values and their one text form, used wherever the program writes or
// reads a date: the trace log, the auction file, the history, the CLI.
//
// A date value is a day count since 1899-12-30 with the time of day as the
// fraction (local wall-clock time, no zone). Before 1899-12-30 the whole part
// is negative and the fraction still counts forward into the day.
//
// The text form is "yyyy-MM-dd HH:mm:ss" (24-hour clock, four-digit year);
// exactly midnight is written as the date alone. Both read back to the same
// instant.
namespace GeneralDate {
double toValue(const QDateTime& localTime);
QDateTime fromValue(double value);

QString format(const QDateTime& localTime);
QString format(double value);

std::optional<QDateTime> parse(const QString& text);
std::optional<double> parseValue(const QString& text);
} // namespace GeneralDate
