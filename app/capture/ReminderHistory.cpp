/*
 * Keeps the captured auctions in a text file, one record per line. append turns a record into
 * bytes with lineOf and adds them at the end; readAll splits the file and gives each line to
 * parseLine, so these two must agree on field order and separator. File failures are traced and
 * reported by return value, except that readAll gives an empty list when the file cannot be
 * opened. rowStyle is separate and works on dates alone.
 */
#include "ReminderHistory.h"

#include "core/GeneralDate.h"
#include "core/ProgramFolder.h"
#include "core/TraceLog.h"
#include "files/SafeFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace
{
constexpr int kFieldCount = 5;

QString field(const QString& text)
{
    QString written = text;
    // A separator left inside a field would shift the later fields when read back: "5±1" is
    // written as "5+/-1", and reading does not turn it back.
    written.replace(ReminderHistory::separator(), ReminderHistory::separatorStandIn());
    // A line break would split the record: each run of CR and LF becomes a blank.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    return written.replace(lineBreaks, QStringLiteral(" "));
}
} // namespace

QChar ReminderHistory::separator()
{
    return QChar(0x00B1);
}

QString ReminderHistory::separatorStandIn()
{
    return QStringLiteral("+/-");
}

QString ReminderHistory::path()
{
    return ProgramFolder::file(QStringLiteral("listings.dat"));
}

QByteArray ReminderHistory::lineOf(const ReminderRecord& record)
{
    // The order is part of the file format: parseLine picks the fields by position, with the date
    // third.
    const QStringList fields = {
        field(record.ItemName.trimmed()),
        field(record.ItemNumber),
        GeneralDate::format(record.Expire),
        field(record.URL),
        field(record.EntryID),
    };
    return (QLatin1Char('"') + fields.join(separator()) + QLatin1Char('"')).toUtf8() + "\r\n";
}

std::optional<ReminderRecord> ReminderHistory::parseLine(const QString& line)
{
    // The quotes are not looked at: the first part starts with the opening
    // one, the last ends with the closing one.
    const QStringList parts = line.split(separator());
    // Further parts after the fifth are tolerated and ignored.
    if (parts.size() < kFieldCount) {
        return std::nullopt;
    }
    const std::optional<QDateTime> expire = GeneralDate::parse(parts.at(2));
    if (!expire) {
        return std::nullopt;
    }
    ReminderRecord record;
    // Drops the opening quote that lineOf puts before the title.
    record.ItemName = parts.at(0).mid(1);
    record.ItemNumber = parts.at(1);
    record.Expire = *expire;
    record.URL = parts.at(3);
    record.EntryID = parts.at(4);
    return record;
}

bool ReminderHistory::append(const ReminderRecord& record)
{
    // The whole line is built first and written in one call, so the byte count below covers the
    // entire record.
    const QByteArray bytes = lineOf(record);
    QFile file(path());
    // A new history is its owner's alone, like the program's other files.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        traceLog(QStringLiteral("cannot open ") + path() + QStringLiteral(": ") + file.errorString());
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // Writes are buffered, so a full disk may show only when close flushes them; the error is
    // therefore looked at after closing.
    if (!written || file.error() != QFileDevice::NoError) {
        traceLog(QStringLiteral("cannot write ") + path() + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

bool ReminderHistory::purge()
{
    // Without a file there is nothing to empty, which counts as success, and none is created.
    if (!QFile::exists(path())) {
        return true;
    }
    const SafeFile::Result emptied = SafeFile::writeAtomically(path(), QByteArray());
    if (!emptied) {
        traceLog(QStringLiteral("cannot empty ") + path() + QStringLiteral(": ") + emptied.message);
    }
    return emptied.ok;
}

QList<ReminderRecord> ReminderHistory::readAll()
{
    QList<ReminderRecord> records;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        return records;
    }
    const QByteArray content = file.readAll();
    file.close();
    QList<QByteArray> lines = content.split('\n');
    // A last line end leaves an empty piece after it; it is no line.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines.at(i);
        // Splitting at LF leaves the CR of each line end behind; it must go, or it would end up in
        // EntryID.
        if (bytes.endsWith('\r')) {
            bytes.chop(1);
        }
        const QString line = QString::fromUtf8(bytes);
        std::optional<ReminderRecord> record = parseLine(line);
        if (!record) {
            // The index starts at 0, the traced line number at 1. One bad line does not stop the
            // rest from being read.
            traceLog(QStringLiteral("listings.dat line %1 cannot be read and is skipped: ").arg(i + 1) + line);
            continue;
        }
        records.append(std::move(*record));
    }
    return records;
}

ReminderHistory::RowStyle ReminderHistory::rowStyle(const QDateTime& expire, const QDateTime& now)
{
    // Tested first, so an auction that ended earlier today is black, not red.
    if (expire < now) {
        return {0, 0, 0, false};
    }
    if (expire.date().day() == now.date().day()) {
        return {255, 0, 0, true};
    }
    // The limits count from the current time, not from midnight: seen on the 1st at 10:00, an end
    // on the 3rd at 09:00 is orange, one at 11:00 blue.
    if (expire < now.addDays(2)) {
        return {255, 128, 0, false};
    }
    if (expire < now.addDays(4)) {
        return {0, 0, 255, false};
    }
    return {0, 64, 0, false};
}
