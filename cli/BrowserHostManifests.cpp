/*
 * Knows where each supported browser looks for native-messaging manifests, what such a manifest
 * holds and where the host program lies. browsers() builds the table of folders, manifest()
 * produces the JSON for one entry, and installedHostPath() reads that JSON back from the entry's
 * manifestPath(). Writing and reading share hostName() for both the file name and the "name"
 * field, so changing it makes manifests written earlier count as not installed.
 */
#include "BrowserHostManifests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace
{
// The read limit in bytes, 65536. A longer file is cut there, no longer parses as JSON, and so
// counts as no manifest.
constexpr qint64 kLongestManifest = 64 * 1024;

bool programFound(const QStringList& names)
{
    for (const QString& name : names) {
        if (!QStandardPaths::findExecutable(name).isEmpty()) {
            return true;
        }
    }
    return false;
}
} // namespace

QString BrowserHostManifests::Browser::manifestPath() const
{
    // The browsers look a host up by its file name, so this must be the host's name plus ".json":
    // com.bidlark.browser_host.json.
    return QDir(folder).filePath(hostName() + QStringLiteral(".json"));
}

QString BrowserHostManifests::hostName()
{
    return QStringLiteral("com.bidlark.browser_host");
}

QString BrowserHostManifests::chromiumExtensionId()
{
    // Derived from the public key in the extension's Chromium manifest.
    return QStringLiteral("dhnilafflhgcoidoolghljdlloeijkdd");
}

QString BrowserHostManifests::firefoxExtensionId()
{
    return QStringLiteral("capture@bidlark.com");
}

QList<BrowserHostManifests::Browser> BrowserHostManifests::browsers(const QString& configHome, const QString& home)
{
    struct Known {
        const char* name;
        QString profile;
        QStringList programs;
        bool firefox;
    };
    const QDir config(configHome);
    const QList<Known> known = {
        {"Chromium", config.filePath(QStringLiteral("chromium")), {QStringLiteral("chromium")}, false},
        {"Chrome",
         config.filePath(QStringLiteral("google-chrome")),
         {QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable")},
         false},
        {"Brave",
         config.filePath(QStringLiteral("BraveSoftware/Brave-Browser")),
         {QStringLiteral("brave-browser")},
         false},
        {"Firefox",
         QDir(home).filePath(QStringLiteral(".mozilla")),
         {QStringLiteral("firefox"), QStringLiteral("firefox-esr")},
         true},
    };
    // Every known browser is returned, also those not on this computer; callers have to test found
    // before they write.
    QList<Browser> found;
    for (const Known& browser : known) {
        Browser entry;
        entry.name = QString::fromLatin1(browser.name);
        entry.firefox = browser.firefox;
        // With configHome /home/u/.config, Chrome's folder becomes
        // /home/u/.config/google-chrome/NativeMessagingHosts; with home /home/u, Firefox's becomes
        // /home/u/.mozilla/native-messaging-hosts. The folder need not exist yet.
        entry.folder = QDir(browser.profile)
                           .filePath(browser.firefox ? QStringLiteral("native-messaging-hosts")
                                                     : QStringLiteral("NativeMessagingHosts"));
        // Either sign is enough: a profile may belong to a browser that is not on the PATH, and an
        // installed browser that was never started has no profile yet.
        entry.found = QFileInfo(browser.profile).isDir() || programFound(browser.programs);
        found.append(entry);
    }
    return found;
}

QList<BrowserHostManifests::Browser> BrowserHostManifests::browsers()
{
    return browsers(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::homePath());
}

QByteArray BrowserHostManifests::manifest(const Browser& browser, const QString& hostPath)
{
    QJsonObject object{
        {QStringLiteral("name"), hostName()},
        {QStringLiteral("description"), QStringLiteral("Bidlark: the browser's auction pages for the capture")},
        {QStringLiteral("path"), hostPath},
        {QStringLiteral("type"), QStringLiteral("stdio")},
    };
    // The two families name the permitted extension differently: Firefox takes bare add-on IDs in
    // allowed_extensions, the Chromium browsers take origins in allowed_origins, whose trailing
    // slash is required.
    if (browser.firefox) {
        object.insert(QStringLiteral("allowed_extensions"), QJsonArray{firefoxExtensionId()});
    } else {
        object.insert(QStringLiteral("allowed_origins"),
                      QJsonArray{QStringLiteral("chrome-extension://%1/").arg(chromiumExtensionId())});
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QString BrowserHostManifests::hostPath(const QString& programDir)
{
    const QDir dir(programDir);
    for (const QString& candidate : {dir.filePath(QStringLiteral("bidlark-browser-host")),
                                     dir.filePath(QStringLiteral("../lib/bidlark/bidlark-browser-host"))}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            // The canonical path is absolute and free of ".." and symbolic links. The manifest
            // needs an absolute path, and the second candidate contains "..".
            return info.canonicalFilePath();
        }
    }
    return QString();
}

QString BrowserHostManifests::installedHostPath(const Browser& browser)
{
    QFile file(browser.manifestPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    // Text that is not valid JSON gives an empty object, whose missing name then fails the
    // comparison below; no separate parse check is needed.
    const QJsonObject object = QJsonDocument::fromJson(file.read(kLongestManifest)).object();
    if (object.value(QLatin1String("name")).toString() != hostName()) {
        return QString();
    }
    return object.value(QLatin1String("path")).toString();
}
