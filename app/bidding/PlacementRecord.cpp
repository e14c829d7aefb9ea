#include "PlacementRecord.h"

#include "capture/URLEncode.h"
#include "core/GeneralDate.h"
#include "core/ProgramFolder.h"
#include "files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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
    QString kept = markup;
    if (!secret.isEmpty()) {
        for (const QString& form : {secret, URLEncode(secret), QString::fromLatin1(QUrl::toPercentEncoding(secret))}) {
            kept.replace(form, QStringLiteral("********"));
        }
    }
    QString path = folder() + QLatin1Char('/') + safeName(itemNumber) + QLatin1Char('-')
        + time.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".html");
    for (int n = 2; QFile::exists(path); ++n) {
        path = folder() + QLatin1Char('/') + safeName(itemNumber) + QLatin1Char('-')
            + time.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral("-%1.html").arg(n);
    }
    return SafeFile::writeAtomically(path, kept.toUtf8(), 0600) ? path : QString();
}

bool PlacementRecord::append(const PlacementOutcome& outcome)
{
    if (!makeFolder()) {
        return false;
    }
    QString line = GeneralDate::format(outcome.requestTime) + QLatin1Char('\t') + outcome.itemNumber + QLatin1Char('\t')
        + outcome.resultText();
    if (!outcome.savedPage.isEmpty()) {
        line += QLatin1Char('\t') + QFileInfo(outcome.savedPage).fileName();
    }
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray bytes = line.toUtf8() + '\n';
    const QByteArray path = QFile::encodeName(folder() + QStringLiteral("/placements.log"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::fsync(fd);
    ::close(fd);
    return written;
}

QStringList PlacementRecord::lines()
{
    QFile file(folder() + QStringLiteral("/placements.log"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
