/*
 * Reads the resources built into the library by number and type, registering them with Qt before
 * the first lookup.
 */
#include "AlertResources.h"

#include "ControlError.h"

#include <QFile>
#include <QFileInfo>

// Outside any namespace: the macro declares the resource's initialiser where
// it stands.
static void registerAlertResources()
{
    Q_INIT_RESOURCE(alert_resources);
}

void AlertResources::ensureLoaded()
{
    // The static initialiser runs once, even when several threads arrive together; later calls
    // cost next to nothing.
    static const bool registered = [] {
        registerAlertResources();
        return true;
    }();
    Q_UNUSED(registered)
}

QByteArray AlertResources::load(qint32 id, const QString& type)
{
    ensureLoaded();
    // For example, id 101 of type WAVE becomes ":/nxTRAYALRTCTL/WAVE/101".
    const QString path = QStringLiteral(":/nxTRAYALRTCTL/%1/%2").arg(type).arg(id);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        throw ControlError::standard(ControlError::ResourceNameNotFound);
    }
    return file.readAll();
}
