// The library's exported entry points (see controlhost/ControlObject.h); the
// library exports nothing else.
#include "AlertTypeLibrary.h"
#include "LibraryClasses.h"
#include "LibraryInstances.h"

#include "controlhost/ControlLibrary.h"
#include "controlhost/ControlObject.h"
#include "registry/HiveFileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#define TRAYALERT_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// The absolute path of this library file, found from an address inside it.
QString libraryFile()
{
    static const char marker = 0;
    Dl_info info{};
    if (dladdr(&marker, &info) == 0 || !info.dli_fname) {
        return {};
    }
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

// The settings hive the library records its classes in: beside it, or in the
// user's data folder when its own folder cannot be written.
HiveFileRegistry libraryHive(const QString& library)
{
    return HiveFileRegistry(ControlLibrary::registrationHivePath(library));
}
} // namespace

TRAYALERT_EXPORT qint32 DllRegisterServer()
{
    const QString library = libraryFile();
    if (library.isEmpty()) {
        return ControlResult::SELFREG_E_CLASS;
    }
    HiveFileRegistry hive = libraryHive(library);
    return ControlRegistration::registerClasses(hive, LibraryClasses::registrations(), library);
}

TRAYALERT_EXPORT qint32 DllUnregisterServer()
{
    const QString library = libraryFile();
    if (library.isEmpty()) {
        return ControlResult::SELFREG_E_CLASS;
    }
    HiveFileRegistry hive = libraryHive(library);
    return ControlRegistration::unregisterClasses(hive, LibraryClasses::registrations());
}

TRAYALERT_EXPORT qint32 DllGetClassObject(const char* classId, ClassObject** object)
{
    if (!object) {
        return ControlResult::E_POINTER;
    }
    *object = nullptr;
    if (!classId) {
        return ControlResult::CLASS_E_CLASSNOTAVAILABLE;
    }
    const QString wanted = QString::fromUtf8(classId);
    for (const LibraryClasses::Entry& entry : LibraryClasses::all()) {
        if (entry.registration.classId.compare(wanted, Qt::CaseInsensitive) == 0 && entry.classObject) {
            *object = entry.classObject();
            return ControlResult::S_OK;
        }
    }
    return ControlResult::CLASS_E_CLASSNOTAVAILABLE;
}

TRAYALERT_EXPORT qint32 DllCanUnloadNow()
{
    return LibraryInstances::living() == 0 ? ControlResult::S_OK : ControlResult::S_FALSE;
}

TRAYALERT_EXPORT const char* DllGetTypeLibrary()
{
    static const QByteArray json = AlertTypeLibrary::json();
    return json.constData();
}
