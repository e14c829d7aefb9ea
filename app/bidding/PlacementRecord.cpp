/*
 * Keeps the trail of each placement on disk: final pages as separate files, and an append-only log
 * of tab-separated time, item and state. A request is logged as "sending" before it leaves and
 * again with its result afterwards, and interrupted() pairs the two by the exact text of time and
 * item. Whatever writes here calls makeFolder() first, which creates the folder when needed.
 * ItemLock uses a file in the same folder and does not depend on the log.
 */
#include "PlacementRecord.h"

#include "SecretRedaction.h"
#include "core/GeneralDate.h"
#include "core/ProgramFolder.h"
#include "files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// mkpath also succeeds on a folder that exists, so the owner-only mode is applied again at each
// call, also to a folder made earlier with wider access.
bool makeFolder()
{
    const QString path = PlacementRecord::folder();
    if (!QDir().mkpath(path)) {
        return false;
    }
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

// The item number as a file name part: nothing that leaves the folder.
QString safeName(const QString& itemNumber)
{
    QString name;
    for (const QChar c : itemNumber) {
        // Dots and slashes become underscores, so "../12" turns into "___12".
        name += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("item") : name.left(64);
}
} // namespace

QString PlacementRecord::folder()
{
    return ProgramFolder::file(QStringLiteral("bids"));
}

QString PlacementRecord::savePage(const QString& itemNumber, const QDateTime& time, const QString& markup,
                                  const QString& secret)
{
    if (!makeFolder()) {
        return {};
    }
    const QString kept = SecretRedaction::redact(markup, secret);
    QString path = folder() + QLatin1Char('/') + safeName(itemNumber) + QLatin1Char('-')
        + time.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".html");
    // Pages of one item kept in the same second get different names: 7-20240102-030405.html, then
    // 7-20240102-030405-2.html, then the same with -3.
    for (int n = 2; QFile::exists(path); ++n) {
        path = folder() + QLatin1Char('/') + safeName(itemNumber) + QLatin1Char('-')
            + time.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral("-%1.html").arg(n);
    }
    return SafeFile::writeAtomically(path, kept.toUtf8(), 0600) ? path : QString();
}

namespace
{
// Appends the lines and flushes them, in one write.
bool appendLines(QStringList lines)
{
    if (!makeFolder()) {
        return false;
    }
    QByteArray bytes;
    for (QString& line : lines) {
        // One line per entry: a line break inside an entry would start a false one.
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        bytes += line.toUtf8() + '\n';
    }
    const QByteArray path = QFile::encodeName(PlacementRecord::folder() + QStringLiteral("/placements.log"));
    // O_APPEND puts each write at the current end of the file, so lines added by another process
    // are not overwritten.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::fsync(fd);
    ::close(fd);
    return written;
}

bool appendLine(const QString& line)
{
    return appendLines({line});
}
} // namespace

bool PlacementRecord::appendSending(const QString& itemNumber, const QDateTime& time)
{
    return appendSending({{itemNumber, time}});
}

bool PlacementRecord::appendSending(const QList<QPair<QString, QDateTime>>& placements)
{
    QStringList lines;
    for (const auto& [itemNumber, time] : placements) {
        lines.append(GeneralDate::format(time) + QLatin1Char('\t') + itemNumber + QStringLiteral("\tsending"));
    }
    return appendLines(lines);
}

PlacementRecord::ItemLock::ItemLock(const QString& itemNumber)
{
    if (!makeFolder()) {
        return;
    }
    const QByteArray path
        = QFile::encodeName(folder() + QLatin1Char('/') + safeName(itemNumber) + QStringLiteral(".placing"));
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
    // keep the lock alive; O_NOFOLLOW makes the open fail when the name is a symbolic link.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    // The lock belongs to this opening of the file, not to the process, so a second ItemLock for
    // the item is refused within the same program too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

// The .placing file is left in the folder: unlinking it could let two programs each lock a
// different file of the same name.
PlacementRecord::ItemLock::~ItemLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

bool PlacementRecord::append(const PlacementOutcome& outcome)
{
    // For a request that was sent, requestTime must be the time given to appendSending(), or
    // interrupted() finds no pair and reports the placement as cut off.
    QString line = GeneralDate::format(outcome.requestTime) + QLatin1Char('\t') + outcome.itemNumber + QLatin1Char('\t')
        + outcome.resultText();
    if (!outcome.savedPage.isEmpty()) {
        line += QLatin1Char('\t') + QFileInfo(outcome.savedPage).fileName();
    }
    return appendLine(line);
}

QStringList PlacementRecord::lines()
{
    QFile file(folder() + QStringLiteral("/placements.log"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<PlacementRecord::Interrupted> PlacementRecord::interrupted()
{
    // Every "sending" line is answered by one later line with the same time
    // and item; what is left over was never answered.
    QList<Interrupted> open;
    for (const QString& line : lines()) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 3) {
            continue;
        }
        const Interrupted entry{fields.at(0), fields.at(1)};
        if (fields.at(2) == QLatin1String("sending")) {
            open.append(entry);
            continue;
        }
        // An answer closes only the first match, so two equal "sending" lines need two answers.
        // With "sending" for A and B and then "accepted" for A, B is left over.
        for (qsizetype i = 0; i < open.size(); ++i) {
            if (open.at(i).timeText == entry.timeText && open.at(i).itemNumber == entry.itemNumber) {
                open.removeAt(i);
                break;
            }
        }
    }
    return open;
}

// The time is copied as the log gives it, since the pairing compares text and a reformatted time
// might not match.
bool PlacementRecord::completeInterrupted(const Interrupted& line, const QString& result)
{
    return appendLine(line.timeText + QLatin1Char('\t') + line.itemNumber + QStringLiteral("\tinterrupted: ") + result);
}
