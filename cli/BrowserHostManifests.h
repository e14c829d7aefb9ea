#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The native-messaging host manifests that let a browser start
// bidlark-browser-host for the Bidlark extension: one JSON file per browser,
// in the browser's per-user folder, naming the host's absolute path and the
// extension's fixed ID.
namespace BrowserHostManifests
{

struct Browser {
    QString name; // "Chromium", "Chrome", "Brave", "Firefox"
    QString folder; // where the browser reads its hosts' manifests
    bool firefox = false;
    bool found = false; // its profile folder or its program is here
    QString manifestPath() const;
};

QString hostName(); // "com.bidlark.browser_host"
QString chromiumExtensionId();
QString firefoxExtensionId();

// The browsers, with their folders under configHome ($XDG_CONFIG_HOME) and home.
QList<Browser> browsers(const QString& configHome, const QString& home);
QList<Browser> browsers(); // for this user

QByteArray manifest(const Browser& browser, const QString& hostPath);

// The host program beside programDir (a build tree) or in programDir's
// ../lib/bidlark (an installation); empty when neither is there.
QString hostPath(const QString& programDir);

// The host path a browser's manifest names, or empty when it has none.
QString installedHostPath(const Browser& browser);

} // namespace BrowserHostManifests
