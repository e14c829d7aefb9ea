/*
 * Chooses between the executable's folder and a per-user data folder by looking at the file system
 * anew on each call.
 */
#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString DataFolder::userFolder(bool create)
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory specification: only an absolute path counts.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    const QString folder = QDir::cleanPath(base + QStringLiteral("/bidlark"));
    // Permissions are narrowed only on a folder made just now; one that already exists keeps its
    // own.
    if (create && !QFileInfo(folder).isDir() && QDir().mkpath(folder)) {
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return folder;
}

bool DataFolder::holdsProgramFiles(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) {
        return false;
    }
    const QDir dir(folder);
    // One of these names is enough.
    for (const char* name : {"settings.hive", "bidlark.ini", "dead.ico", "type.wav"}) {
        if (dir.exists(QString::fromLatin1(name))) {
            return true;
        }
    }
    return false;
}

QString DataFolder::forProgramIn(const QString& executableFolder)
{
    // The fallback uses the default argument, so merely asking may create the user's folder.
    return holdsProgramFiles(executableFolder) ? QDir(executableFolder).absolutePath() : userFolder();
}
