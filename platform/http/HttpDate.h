#pragma once

#include <QByteArray>

#include <optional>

// The Date header of an HTTP answer: "Sun, 06 Nov 1994 08:49:37 GMT" (the
// form every server sends today), read as the second it names, in
// milliseconds since the epoch. Anything else is no date.
namespace HttpDate
{
std::optional<qint64> parse(const QByteArray& text);
QByteArray format(qint64 msSinceEpoch);
} // namespace HttpDate
