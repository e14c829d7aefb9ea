/*
 * Starts the desktop program and turns its command line into one optional start request. The order
 * matters: platform choice, QApplication, option parsing, data folder, then the Application
 * object, which gets the request and runs under the event loop. A folder that does not exist ends
 * the process with code 2, an instance claim that returns false with 0.
 */
#include "core/ProgramFolder.h"
#include "core/Version.h"
#include "core/gui/Application.h"
#include "desktopsession/DesktopSession.h"
#include "network/NetworkLibrary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    // On a Wayland session with XWayland the program runs on X11, where its
    // alerts can be placed at the bottom right (README, "Wayland").
    DesktopSession::choosePlatform();
    // The constructor loads the platform plugin, so the platform must be chosen before this line.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bidlark"));
    QApplication::setApplicationVersion(Version::text());
    // Otherwise Qt would end the event loop when the last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // The network backends come from their library, loaded when first used;
    // its file is opened now, so that the one loaded is this program's.
    NetworkLibrary::registerForProgram();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Bidlark, the auction companion in the notification area."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("The folder of the auction file, the settings and the logs "
                                                   "(default: the user's data folder, or the program's own folder "
                                                   "when it holds them)."),
                                    QStringLiteral("DIR"));
    parser.addOption(folder);
    const QCommandLineOption show(QStringLiteral("show"), QStringLiteral("Open the window (of the running Bidlark)."));
    const QCommandLineOption capture(
        QStringLiteral("capture"),
        QStringLiteral("Capture the auction pages open in the browser (\"Add Gavelnote\")."));
    parser.addOption(show);
    parser.addOption(capture);
    // Exits the process itself for help, version or an unknown option.
    parser.process(app);
    if (parser.isSet(folder)) {
        const QString dir = parser.value(folder);
        // An empty name fails this test too.
        if (!QFileInfo(dir).isDir()) {
            std::fprintf(stderr, "Bidlark: no such folder: %s\n", qPrintable(dir));
            return 2;
        }
        ProgramFolder::setPath(dir);
    }

    Application bidlark;
    // Stays empty without either option; with both, capture wins.
    std::optional<Application::Request> request;
    if (parser.isSet(capture)) {
        request = Application::Request::Capture;
    } else if (parser.isSet(show)) {
        request = Application::Request::Show;
    }
    // A plain start claims with Show, yet setStartRequest below still receives the empty value, so
    // the two starts stay distinguishable.
    if (!bidlark.claimInstance(request.value_or(Application::Request::Show))) {
        return 0;
    }
    bidlark.setStartRequest(request);
    bidlark.installDesktopServices();
    bidlark.Main();
    return app.exec();
}
