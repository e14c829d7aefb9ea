#pragma once

#include <QList>
#include <QString>

class RegistryHive;

// A control library's classes as a host finds them in the classes root of a
// settings hive:
//   CLSID\{id}                  default value: the class name
//   CLSID\{id}\InprocServer32   default value: the library file's absolute path
//   CLSID\{id}\ProgID           default value: the ProgID
//   <ProgID>\CLSID              default value: {id}
namespace ControlRegistration
{

struct Class {
    QString classId; // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    QString name;
    QString progId;
};

// Records every class as served by libraryPath. 0, or SELFREG_E_CLASS when the hive refuses.
qint32 registerClasses(RegistryHive& hive, const QList<Class>& classes, const QString& libraryPath);
// Removes the keys of every class; keys already gone are no failure.
qint32 unregisterClasses(RegistryHive& hive, const QList<Class>& classes);

// The class id of a ProgID, or of a class id itself ("{...}"), with the
// library serving it. 0, or REGDB_E_CLASSNOTREG with what is missing in error.
qint32 findClass(RegistryHive& hive, const QString& name, QString& classId, QString& libraryPath, QString& error);

} // namespace ControlRegistration
