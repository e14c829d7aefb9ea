/*
 * Finds the library that serves a class, loads it once and passes requests on to its entry points.
 * Calls by class name go through findClass and then loadFile, while registerLibrary starts at
 * loadFile because it is given a path. Loaded libraries are shared through m_libraries and leave
 * it only in freeUnusedLibraries, so a Library pointer must not be kept across that call. Failures
 * found here pass through fail, which records the text that errorString returns.
 */
#include "ControlLibrary.h"

#include "files/DataFolder.h"

#include "ControlRegistration.h"

#include <QFileInfo>
#include <QLibrary>

ControlLibrary::ControlLibrary(RegistryHive& classes)
    : m_classes(classes)
{
}

ControlLibrary::~ControlLibrary()
{
    // Libraries with living instances stay loaded for the rest of the run.
    freeUnusedLibraries();
}

qint32 ControlLibrary::fail(qint32 code, const QString& text)
{
    m_error = text;
    return code;
}

qint32 ControlLibrary::findClass(const QString& name, QString& classId, QString& libraryPath)
{
    // Clearing first keeps the text of an earlier failure from outliving a successful lookup.
    m_error.clear();
    QString error;
    const qint32 code = ControlRegistration::findClass(m_classes, name, classId, libraryPath, error);
    return code == ControlResult::S_OK ? code : fail(code, error);
}

qint32 ControlLibrary::load(const QString& name, QString& classId, Library*& library)
{
    QString path;
    // S_OK is 0, so any nonzero code is a failure whose text findClass has already recorded.
    if (const qint32 code = findClass(name, classId, path)) {
        return code;
    }
    return loadFile(path, name, library);
}

qint32 ControlLibrary::loadFile(const QString& path, const QString& name, Library*& library)
{
    // The key is the path string as given, so two spellings of one file would be two entries.
    const auto found = m_libraries.find(path);
    if (found != m_libraries.end()) {
        library = &found->second;
        return ControlResult::S_OK;
    }
    Library loaded;
    loaded.file = std::make_unique<QLibrary>(path);
    // The hint has to be set before load to take effect. It keeps the code mapped even after
    // unload is called.
    loaded.file->setLoadHints(QLibrary::PreventUnloadHint);
    if (!loaded.file->load()) {
        return fail(ControlResult::MOD_NOT_FOUND,
                    QStringLiteral("The library of %1 cannot be loaded: %2").arg(name, loaded.file->errorString()));
    }
    loaded.getClassObject = reinterpret_cast<DllGetClassObjectFn>(loaded.file->resolve("DllGetClassObject"));
    loaded.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(loaded.file->resolve("DllCanUnloadNow"));
    loaded.getTypeLibrary = reinterpret_cast<DllGetTypeLibraryFn>(loaded.file->resolve("DllGetTypeLibrary"));
    // A library lacking any of these four never enters the map, so later calls use them without a
    // null check. DllGetTypeLibrary is not in the list and may be null, which typeLibrary checks
    // for.
    for (const char* entry : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"}) {
        if (!loaded.file->resolve(entry)) {
            loaded.file->unload();
            return fail(ControlResult::PROC_NOT_FOUND,
                        QStringLiteral("The library %1 has no entry point %2.").arg(path, QLatin1String(entry)));
        }
    }
    // std::map does not move its elements on insertion, so this pointer stays good while other
    // libraries are added.
    library = &m_libraries.emplace(path, std::move(loaded)).first->second;
    return ControlResult::S_OK;
}

QString ControlLibrary::registrationHivePath(const QString& libraryFile)
{
    const QFileInfo library(libraryFile);
    const QString folder = library.absolutePath();
    const QString name = QStringLiteral("settings.hive");
    const QFileInfo beside(folder + QLatin1Char('/') + name);
    // An existing hive file is judged by its own write permission; the folder's counts only when
    // there is no file yet. For /build/a.so the candidate is /build/settings.hive.
    const bool writable = beside.exists() ? beside.isWritable() : QFileInfo(folder).isWritable();
    return writable ? beside.absoluteFilePath() : DataFolder::userFolder() + QLatin1Char('/') + name;
}

qint32 ControlLibrary::registerLibrary(const QString& libraryPath)
{
    m_error.clear();
    Library* library = nullptr;
    // With no class name at hand, the path also serves as the name in messages.
    if (const qint32 code = loadFile(libraryPath, libraryPath, library)) {
        return code;
    }
    auto registerServer = reinterpret_cast<DllRegisterServerFn>(library->file->resolve("DllRegisterServer"));
    const qint32 code = registerServer();
    if (code != ControlResult::S_OK) {
        return fail(code,
                    QStringLiteral("The library %1 could not register its classes (result 0x%2).")
                        .arg(libraryPath)
                        .arg(quint32(code), 8, 16, QLatin1Char('0')));
    }
    return ControlResult::S_OK;
}

qint32 ControlLibrary::getClassObject(const QString& name, ClassObject** object)
{
    if (!object) {
        return fail(ControlResult::E_POINTER, QStringLiteral("No place for the class object."));
    }
    *object = nullptr;
    QString classId;
    Library* library = nullptr;
    if (const qint32 code = load(name, classId, library)) {
        return code;
    }
    const qint32 code = library->getClassObject(classId.toUtf8().constData(), object);
    // S_OK without an object also counts as a failure and becomes E_FAIL; any other code from the
    // library is passed on as it is.
    if (code != ControlResult::S_OK || !*object) {
        *object = nullptr;
        return fail(code == ControlResult::S_OK ? ControlResult::E_FAIL : code,
                    QStringLiteral("The library of %1 does not give its class object (result 0x%2).")
                        .arg(name)
                        .arg(quint32(code), 8, 16, QLatin1Char('0')));
    }
    return ControlResult::S_OK;
}

qint32 ControlLibrary::createInstance(const QString& name, QWidget* parent, const PropertyBag* stored,
                                      ControlObject** instance)
{
    if (!instance) {
        return fail(ControlResult::E_POINTER, QStringLiteral("No place for the instance."));
    }
    *instance = nullptr;
    ClassObject* classObject = nullptr;
    // On failure the error text is already set and *instance is already null.
    if (const qint32 code = getClassObject(name, &classObject)) {
        return code;
    }
    *instance = classObject->createInstance(parent, stored);
    if (!*instance) {
        return fail(ControlResult::E_FAIL, QStringLiteral("The class object of %1 made no instance.").arg(name));
    }
    return ControlResult::S_OK;
}

qint32 ControlLibrary::typeLibrary(const QString& name, QByteArray& json)
{
    json.clear();
    QString classId;
    Library* library = nullptr;
    if (const qint32 code = load(name, classId, library)) {
        return code;
    }
    if (!library->getTypeLibrary) {
        return fail(ControlResult::PROC_NOT_FOUND,
                    QStringLiteral("The library of %1 carries no type library.").arg(name));
    }
    // QByteArray copies the text, so json does not depend on the library staying loaded.
    json = QByteArray(library->getTypeLibrary());
    return ControlResult::S_OK;
}

int ControlLibrary::freeUnusedLibraries()
{
    for (auto it = m_libraries.begin(); it != m_libraries.end();) {
        // Any answer but S_OK keeps the library. An unused one is unloaded explicitly, because
        // destroying a QLibrary does not unload it, and erase returns the next entry so the loop
        // can go on.
        if (it->second.canUnloadNow() == ControlResult::S_OK) {
            it->second.file->unload();
            it = m_libraries.erase(it);
        } else {
            ++it;
        }
    }
    return int(m_libraries.size());
}

bool ControlLibrary::isLoaded(const QString& libraryPath) const
{
    // This tells whether the host still holds the library under that exact path; after
    // freeUnusedLibraries drops it the answer is false, though its code stays mapped.
    return m_libraries.find(libraryPath) != m_libraries.end();
}
