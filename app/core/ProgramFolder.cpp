/*
 * Chooses the folder for the program's files: a folder set through setPath first, then the one
 * DataFolder picks for the executable, then the current directory while no application object
 * exists. file builds on path() alone, whereas resource also looks around the executable.
 */
#include "ProgramFolder.h"

#include "files/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{
QString& overridden()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder::path()
{
    if (!overridden().isEmpty()) {
        return overridden();
    }
    if (QCoreApplication::instance()) {
        // Decided once: the folder must not change under a running program.
        static const QString decided = DataFolder::forProgramIn(QCoreApplication::applicationDirPath());
        return decided;
    }
    return QDir::currentPath();
}

QString ProgramFolder::resource(const QString& name)
{
    QStringList folders{path()};
    if (QCoreApplication::instance()) {
        const QString executable = QCoreApplication::applicationDirPath();
        folders << executable << executable + QStringLiteral("/../lib/bidlark")
                << executable + QStringLiteral("/../share/bidlark");
    }
    // The first folder that has the file wins, so a copy in the program folder overrides an
    // installed one.
    for (const QString& folder : folders) {
        const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + name);
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return file(name);
}

void ProgramFolder::setPath(const QString& folder)
{
    // Made absolute now, so a later change of working directory does not move it; an empty folder
    // restores the automatic choice.
    overridden() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString ProgramFolder::file(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}
