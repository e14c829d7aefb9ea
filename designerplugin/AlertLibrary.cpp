/*
 * Gives the designer a live control or its preview page out of a shared library. Both requests go
 * through create, which has open find and load the file and then asks the library for an instance
 * by class name. Each loaded library is kept by path together with the hive it works on. A failure
 * at any step comes back as null, with the text set where it was noticed.
 */
#include "AlertLibrary.h"

#include "AlertClassIds.h"
#include "controlhost/ControlLibrary.h"
#include "controlhost/ControlObject.h"
#include "controlhost/PropertyPage.h"
#include "registry/HiveFileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <dlfcn.h>

namespace
{
const QString LibraryFileName = QStringLiteral("libnxTRAYALRTCTL.so");

// The same file, however the two paths spell it.
bool sameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    // A missing file has an empty canonical path, so two missing files do not count as the same.
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}
} // namespace

AlertLibrary::AlertLibrary() = default;

AlertLibrary::~AlertLibrary() = default;

QString AlertLibrary::libraryFile(const QString& pluginFile, const QString& variable)
{
    if (!variable.isEmpty()) {
        // A relative value is resolved against the current directory of the process.
        return QFileInfo(variable).absoluteFilePath();
    }
    // An install: Qt's plugins folder under the prefix -> <prefix>/lib/bidlark;
    // a build tree: <build>/plugins/designer -> <build>/bin.
    const QDir pluginFolder = QFileInfo(pluginFile).absoluteDir();
    const QString candidates[] = {QStringLiteral(BIDLARK_PLUGIN_TO_LIBRARY), QStringLiteral("../../bin")};
    for (const QString& candidate : candidates) {
        // Folds the .. parts so the path has one plain spelling, as open uses it as a map key:
        // /b/plugins/designer/../../bin becomes /b/bin.
        const QString path = QDir::cleanPath(pluginFolder.filePath(candidate) + QLatin1Char('/') + LibraryFileName);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    // No candidate exists; the install path is returned all the same, so that open can name it in
    // its message.
    return QDir::cleanPath(pluginFolder.filePath(candidates[0]) + QLatin1Char('/') + LibraryFileName);
}

QString AlertLibrary::pluginFile()
{
    // dladdr tells which loaded module holds an address, and this variable lies in the plugin
    // itself.
    static const char marker = 0;
    Dl_info info{};
    if (dladdr(&marker, &info) == 0 || !info.dli_fname) {
        return {};
    }
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

ControlLibrary* AlertLibrary::open(QString& error)
{
    const QString path = libraryFile(pluginFile(), qEnvironmentVariable(PathVariable));
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("The alert control library %1 does not exist (set %2 to the library file to use).")
                    .arg(path, QLatin1String(PathVariable));
        return nullptr;
    }
    // The file check comes first, so even a loaded library is refused once its file is gone.
    const auto found = m_loaded.find(path);
    if (found != m_loaded.end()) {
        return found->second.library.get();
    }

    Loaded loaded;
    // The hive must exist before the library, which is given a reference to it. Loaded declares
    // them in the same order, so the library is destroyed first.
    loaded.hive = std::make_unique<HiveFileRegistry>(ControlLibrary::registrationHivePath(path));
    loaded.library = std::make_unique<ControlLibrary>(*loaded.hive);
    // The hive may know the class from another copy of the library; this one
    // registers itself then, as it does when the class is missing.
    QString classId;
    QString registered;
    const QString progId = QLatin1String(AlertClassIds::nxTRAYALERTProgId);
    if (loaded.library->findClass(progId, classId, registered) != ControlResult::S_OK || !sameFile(registered, path)) {
        if (loaded.library->registerLibrary(path) != ControlResult::S_OK) {
            error = QStringLiteral("The alert control library %1 could not be registered: %2")
                        .arg(path, loaded.library->errorString());
            return nullptr;
        }
    }
    // Only a library whose class is registered gets this far; an early return drops the pair, and
    // the next call starts afresh. Moving the pair leaves both objects where they are, so the
    // returned pointer stays good for as long as the entry exists.
    return m_loaded.emplace(path, std::move(loaded)).first->second.library.get();
}

ControlObject* AlertLibrary::create(const char* progId, QWidget* parent, QString& error)
{
    ControlLibrary* library = open(error);
    if (!library) {
        return nullptr;
    }
    ControlObject* object = nullptr;
    if (library->createInstance(QLatin1String(progId), parent, nullptr, &object) != ControlResult::S_OK || !object) {
        error = QStringLiteral("%1 could not be created: %2").arg(QLatin1String(progId), library->errorString());
        return nullptr;
    }
    return object;
}

QWidget* AlertLibrary::createControl(QWidget* parent, QString& error)
{
    ControlObject* object = create(AlertClassIds::nxTRAYALERTProgId, parent, error);
    if (!object) {
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object->qobject());
    if (!widget) {
        // The caller never sees this instance, so it is deleted here; widget is null and is
        // returned as such.
        delete object->qobject();
        error = QStringLiteral("The alert control library gave a control that is no widget.");
    }
    return widget;
}

PropertyPage* AlertLibrary::createPreviewPage(QWidget* parent, QString& error)
{
    ControlObject* object = create(AlertClassIds::PreviewProgId, parent, error);
    if (!object) {
        return nullptr;
    }
    PropertyPage* page = object->propertyPage();
    if (!page || !page->widget()) {
        // Without a page the caller has no handle on the instance, so it ends here.
        delete object->qobject();
        error = QStringLiteral("The alert control library gave no property page for %1.")
                    .arg(QLatin1String(AlertClassIds::PreviewProgId));
        return nullptr;
    }
    return page;
}
