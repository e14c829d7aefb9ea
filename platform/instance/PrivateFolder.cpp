/*
 * Finds or makes a folder closed to group and others, judging it by what lstat reports.
 * forInstance() tries the runtime folder first and then one under the temporary folder; both must
 * pass isPrivate(), since make() ends in that check even for a folder it has just created.
 */
#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

bool PrivateFolder::isPrivate(const QString& path, QString* why)
{
    QString problem;
    struct stat st;
    // The order matters: st is filled only once lstat succeeds, and lstat looks at a link itself,
    // so a link to a good folder is refused.
    if (path.isEmpty()) {
        problem = QStringLiteral("no folder");
    } else if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        problem = errnoText();
    } else if (S_ISLNK(st.st_mode)) {
        problem = QStringLiteral("a symbolic link");
    } else if (!S_ISDIR(st.st_mode)) {
        problem = QStringLiteral("not a folder");
    } else if (st.st_uid != ::geteuid()) {
        problem = QStringLiteral("owned by user id %1").arg(st.st_uid);
    } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || (st.st_mode & S_IRWXU) != S_IRWXU) {
        // Shown in octal without the file type bits: a folder that others may read and enter can
        // give "mode 0755, not 0700".
        problem = QStringLiteral("mode %1, not 0700").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    if (why) {
        *why = problem.isEmpty() ? QString() : path + QStringLiteral(": ") + problem;
    }
    return problem.isEmpty();
}

bool PrivateFolder::make(const QString& path, QString* why)
{
    // EEXIST is no failure here: the check below decides whether the folder found can be used.
    if (!path.isEmpty() && ::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        if (why) {
            *why = path + QStringLiteral(": ") + errnoText();
        }
        return false;
    }
    return isPrivate(path, why);
}

QString PrivateFolder::forInstance(const QString& key)
{
    QString why;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (isPrivate(runtime, &why)) {
        return runtime;
    }
    // QDir::tempPath() is empty when TMPDIR names a missing folder.
    const QString temp = QDir::tempPath();
    const QString own = temp.isEmpty() ? QString() : QStringLiteral("%1/%2-%3").arg(temp, key).arg(::geteuid());
    QString ownWhy;
    if (make(own, &ownWhy)) {
        return own;
    }
    qWarning("Instance socket: no private folder (%s; %s)", qPrintable(why), qPrintable(ownWhy));
    return QString();
}
