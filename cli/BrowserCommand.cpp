/*
 * Registers the native-messaging host with the user's browsers and reports how that registration
 * stands. Both subcommands walk the list from BrowserHostManifests: install() writes a manifest
 * for each browser marked found, and status() reads the manifests back and then asks whether an
 * extension is connected. install() looks for the host program before it writes, because its path
 * goes into every manifest.
 */
#include "BrowserCommand.h"

#include "BrowserHostManifests.h"
#include "CliCommand.h"
#include "browserpages/ExtensionBrowserPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

const char* const BrowserCommand::usage = "browser install|status";

namespace
{
int install(QTextStream& out, QTextStream& err)
{
    const QString host = BrowserHostManifests::hostPath(QCoreApplication::applicationDirPath());
    if (host.isEmpty()) {
        return cliFail(err,
                       QStringLiteral("bidlark-cli: bidlark-browser-host is neither beside this program nor in "
                                      "../lib/bidlark"));
    }
    int written = 0;
    for (const BrowserHostManifests::Browser& browser : BrowserHostManifests::browsers()) {
        if (!browser.found) {
            continue;
        }
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed write leaves an earlier manifest intact. The first failure ends the command;
        // manifests already written for earlier browsers stay.
        QSaveFile file(browser.manifestPath());
        if (!QDir().mkpath(browser.folder) || !file.open(QIODevice::WriteOnly)
            || file.write(BrowserHostManifests::manifest(browser, host)) < 0 || !file.commit()) {
            return cliFail(
                err,
                QStringLiteral("bidlark-cli: cannot write %1: %2").arg(browser.manifestPath(), file.errorString()));
        }
        out << browser.name << ": " << QDir::toNativeSeparators(browser.manifestPath()) << '\n';
        ++written;
    }
    if (written == 0) {
        return cliFail(err, QStringLiteral("bidlark-cli: no Chromium, Chrome, Brave or Firefox found for this user"));
    }
    out << "host: " << host << '\n';
    return 0;
}

int status(QTextStream& out)
{
    for (const BrowserHostManifests::Browser& browser : BrowserHostManifests::browsers()) {
        const QString host = BrowserHostManifests::installedHostPath(browser);
        out << browser.name << ": ";
        // The manifest is looked at before the found flag, so a browser that is no longer found
        // but still has a manifest is reported as installed.
        if (host.isEmpty()) {
            out << (browser.found ? "not installed" : "not found") << '\n';
        } else if (!QFileInfo(host).isExecutable()) {
            out << "installed, but its host " << host << " is missing\n";
        } else {
            out << "installed (" << host << ")\n";
        }
    }
    QString browser;
    if (ExtensionBrowserPages::connected(ExtensionBrowserPages::defaultFolder(), 2000, &browser)) {
        out << "extension: connected (" << browser << ")\n";
    } else {
        out << "extension: not connected\n";
    }
    return 0;
}
} // namespace

int BrowserCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The whole list is compared, so "install" followed by anything more falls through to the
    // usage.
    if (args == QStringList{QStringLiteral("install")}) {
        return install(out, err);
    }
    if (args == QStringList{QStringLiteral("status")}) {
        return status(out);
    }
    return cliUsage(err, "browser");
}
