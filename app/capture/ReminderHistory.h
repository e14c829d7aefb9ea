#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One captured auction as the reminder history keeps it: one line of
// listings.dat.
struct ReminderRecord {
    QString ItemName; // the item title
    QString ItemNumber;
    QDateTime Expire; // the auction's end, local time
    QString URL; // the captured page
    // The calendar entry's identifier; empty without a calendar. Read back
    // from the file it still carries the line's closing double quote.
    QString EntryID;
};

// The reminder history file "listings.dat" in the program folder: UTF-8
// lines of a double quote, the five fields joined by U+00B1, a closing double
// quote and CR LF. Lines are only ever appended (the file is opened and closed
// for each), and Purge empties the file.
namespace ReminderHistory
{

// The field separator, U+00B1 (the plus-minus sign).
QChar separator();
// What a separator inside a field is written as, so the line still reads
// back into five fields: "+/-". A run of line breaks (CR, LF) inside a field
// is written as one blank, so the record stays on its line.
QString separatorStandIn();

// ProgramFolder + "/listings.dat".
QString path();

// The bytes of the record's line, CR LF included: the title trimmed of
// blanks, the end in the general date format.
QByteArray lineOf(const ReminderRecord& record);
// Reads one line (without its line end): the first part without its first
// character, parts 2 to 5 as they stand, the third read as a date. Nothing
// for fewer than five parts or a third part that is not a date.
std::optional<ReminderRecord> parseLine(const QString& line);

// Appends the record's line, creating the file when missing. False when the
// file could not be written.
bool append(const ReminderRecord& record);
// Empties the file (zero bytes) when it exists; false when that failed.
bool purge();
// Every readable line in file order (the oldest capture first). A line that
// cannot be read is skipped with a trace line; a missing file gives nothing.
QList<ReminderRecord> readAll();

// How a row of the history list looks.
struct RowStyle {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool bold = false;
    bool operator==(const RowStyle&) const = default;
};
// The colour for an auction ending at expire, seen at now: black once ended,
// red and bold when it ends on today's day of the month, orange within two
// days, blue within four, dark green beyond.
RowStyle rowStyle(const QDateTime& expire, const QDateTime& now);

} // namespace ReminderHistory
