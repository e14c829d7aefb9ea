/*
 * Finds the folder of the loaded library and reads the home page from the settings hive there,
 * falling back to a built-in address.
 */
#include "LibrarySettings.h"

#include "registry/HiveFileRegistry.h"
#include "registry/RegistryValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace LibrarySettings
{

QString defaultHomePage()
{
    return QStringLiteral("https://www.bidlark.com/trayalert");
}

QString libraryFolder()
{
    // Only its address matters: it lies inside this binary, so dladdr names the file this code
    // came from.
    static const char marker = 0;
    Dl_info info{};
    if (dladdr(&marker, &info) == 0 || !info.dli_fname) {
        return QDir::currentPath();
    }
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QString homePage()
{
    const QString hiveFile = QDir(libraryFolder()).filePath(QStringLiteral("settings.hive"));
    if (!QFileInfo::exists(hiveFile)) {
        return defaultHomePage();
    }
    HiveFileRegistry hive(hiveFile);
    RegistryValue value;
    if (hive.queryValue(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\nxTRAYALRTCTL"),
                        QStringLiteral("HomePage"), value)
            != 0) {
        return defaultHomePage();
    }
    // A value of blanks alone counts as not set.
    const QString text = value.text.trimmed();
    return text.isEmpty() ? defaultHomePage() : text;
}

} // namespace LibrarySettings
