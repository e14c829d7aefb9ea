#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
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
        return QCoreApplication::applicationDirPath();
    }
    return QDir::currentPath();
}

void ProgramFolder::setPath(const QString& folder)
{
    overridden() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString ProgramFolder::file(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}
