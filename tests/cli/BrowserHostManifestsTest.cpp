/*
 * Checks the native messaging manifests that let browsers start the host program: the extension
 * IDs they carry, the folder and content for each browser, and the search for the host itself. The
 * IDs are compared with the extension's real manifests in the source tree, while folders and host
 * files are made up in temporary directories, so the user's own browser profiles play no part.
 */
#include "BrowserHostManifests.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A file that cannot be opened is reported and then yields an empty object, so lookups in it give
// empty strings. EXPECT is used because ASSERT cannot stand in a function that returns a value.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString extensionManifest(const QString& flavour)
{
    return QStringLiteral(BIDLARK_FIXTURES "/../../browser/extension/manifest.%1.json").arg(flavour);
}

// The manifests name the IDs the extension really has: Chromium's is derived
// from the public key in its manifest, Firefox's is written in it.
TEST(BrowserHostManifests, NameTheExtensionsOwnIds)
{
    const QByteArray key
        = QByteArray::fromBase64(readJson(extensionManifest("chromium")).value("key").toString().toLatin1());
    // An empty key would still hash to a plausible ID, so the test stops here.
    ASSERT_FALSE(key.isEmpty());
    // 32 hex digits are the first 16 bytes of the digest.
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    QString id;
    for (const char c : digest) {
        // Each hex digit moves to the letters a to p: "0" becomes "a", "9" becomes "j" and "f"
        // becomes "p".
        id.append(QChar('a' + QByteArray(1, c).toInt(nullptr, 16)));
    }
    EXPECT_EQ(id, BrowserHostManifests::chromiumExtensionId());
    EXPECT_EQ(readJson(extensionManifest("firefox"))
                  .value("browser_specific_settings")
                  .toObject()
                  .value("gecko")
                  .toObject()
                  .value("id")
                  .toString(),
              BrowserHostManifests::firefoxExtensionId());
}

TEST(BrowserHostManifests, OneManifestPerBrowserInItsFolder)
{
    QTemporaryDir home;
    const QString config = home.filePath(".config");
    // Only Brave's folder is made, yet all four browsers are listed; the folder's presence shows
    // in the found flag.
    ASSERT_TRUE(QDir().mkpath(config + "/BraveSoftware/Brave-Browser"));
    const QList<BrowserHostManifests::Browser> browsers = BrowserHostManifests::browsers(config, home.path());
    ASSERT_EQ(browsers.size(), 4);
    EXPECT_EQ(browsers[2].name, "Brave");
    EXPECT_TRUE(browsers[2].found);
    EXPECT_EQ(browsers[2].manifestPath(),
              config + "/BraveSoftware/Brave-Browser/NativeMessagingHosts/com.bidlark.browser_host.json");
    EXPECT_EQ(browsers[3].manifestPath(),
              home.path() + "/.mozilla/native-messaging-hosts/com.bidlark.browser_host.json");

    const QJsonObject chromium
        = QJsonDocument::fromJson(BrowserHostManifests::manifest(browsers[0], "/opt/b/host")).object();
    EXPECT_EQ(chromium.value("name").toString(), "com.bidlark.browser_host");
    EXPECT_EQ(chromium.value("path").toString(), "/opt/b/host");
    EXPECT_EQ(chromium.value("type").toString(), "stdio");
    // The two families name their permitted callers under different keys, and each manifest must
    // carry its own key and not the other. Chromium's entry is a whole origin with a closing
    // slash, Firefox's the bare ID.
    EXPECT_EQ(chromium.value("allowed_origins").toArray(),
              QJsonArray{"chrome-extension://" + BrowserHostManifests::chromiumExtensionId() + "/"});
    EXPECT_FALSE(chromium.contains("allowed_extensions"));
    const QJsonObject firefox
        = QJsonDocument::fromJson(BrowserHostManifests::manifest(browsers[3], "/opt/b/host")).object();
    EXPECT_EQ(firefox.value("allowed_extensions").toArray(), QJsonArray{BrowserHostManifests::firefoxExtensionId()});
    EXPECT_FALSE(firefox.contains("allowed_origins"));
}

// The host is beside the program in a build, in ../lib/bidlark in an installation.
TEST(BrowserHostManifests, FindsTheHostInABuildOrAnInstallation)
{
    QTemporaryDir root;
    // A failed ASSERT in here leaves only the lambda, not the test. The file stays empty but gets
    // the owner's execute permission.
    const auto makeHost = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    ASSERT_TRUE(QDir().mkpath(root.filePath("bin")));
    EXPECT_EQ(BrowserHostManifests::hostPath(root.filePath("bin")), QString());
    ASSERT_TRUE(QDir().mkpath(root.filePath("lib/bidlark")));
    makeHost(root.filePath("lib/bidlark/bidlark-browser-host"));
    // The expected folder is made canonical because the temporary directory may itself be reached
    // through a link.
    EXPECT_EQ(BrowserHostManifests::hostPath(root.filePath("bin")),
              QDir(root.filePath("lib/bidlark")).canonicalPath() + "/bidlark-browser-host");
    // Both hosts exist from here on, and the one beside the program wins. The installed one
    // therefore had to be checked first.
    makeHost(root.filePath("bin/bidlark-browser-host"));
    EXPECT_EQ(BrowserHostManifests::hostPath(root.filePath("bin")),
              QDir(root.filePath("bin")).canonicalPath() + "/bidlark-browser-host");
}
} // namespace
