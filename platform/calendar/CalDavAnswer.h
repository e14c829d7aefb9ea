#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the program reads from a CalDAV server's multistatus answers. Each
// reader sets error (the XML reader's reason) when the answer is not XML it
// can read, and gives what it had found up to there.
namespace CalDavAnswer
{
// Whether a PROPFIND answer names a calendar among the resource types.
bool isCalendar(const QByteArray& xml, QString& error);
// The calendar-data texts of a REPORT answer, in order.
QList<QByteArray> calendarData(const QByteArray& xml, QString& error);
} // namespace CalDavAnswer
