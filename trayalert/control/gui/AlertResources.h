#pragma once

#include <QByteArray>
#include <QString>

// The resources the library carries: the sounds (type "WAVE", 101 to 104)
// and the toolbox bitmap (type "BITMAP", 30000), found under
// ":/nxTRAYALRTCTL/<type>/<id>".
class AlertResources
{
public:
    // Registers the library's resources; needed once before they are read
    // when the control is linked from a static library. Safe to call often.
    static void ensureLoaded();

    // The bytes of resource id of the given type. Throws ControlError 1814
    // when the library has no such resource.
    static QByteArray load(qint32 id, const QString& type);
};
