// bidlark-browser-host: the native-messaging host the browser starts for the
// Bidlark extension. It speaks the browser's framing on standard input and
// output, and relays between the extension and this user's Bidlark programs
// (see BrowserHost). It ends when the browser closes its input.
#include "browserpages/BrowserHost.h"
#include "browserpages/ExtensionProtocol.h"
#include "browserpages/NativeMessageReader.h"
#include "instance/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace
{
constexpr size_t kReadBytes = 64 * 1024;

// Standard output belongs to the framing: every message is written whole.
void writeOut(const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.constData() + at, size_t(bytes.size() - at));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            QCoreApplication::exit(1); // the browser is gone
            return;
        }
        at += written;
    }
}

// The desktop program beside this host (a build tree's bin) or in the
// installation's bin (this host is in lib/bidlark).
QString desktopProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(QStringLiteral("Bidlark")), here.filePath(QStringLiteral("../../bin/Bidlark"))}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            return info.canonicalFilePath();
        }
    }
    return QString();
}

bool startDesktopCapture()
{
    const QString program = desktopProgram();
    if (program.isEmpty()) {
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--capture")});
    // Its output must never mix with the messages to the browser.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = PrivateFolder::forInstance(QStringLiteral("bidlark"));
    if (folder.isEmpty()) {
        writeOut(NativeMessageReader::frame(
            ExtensionProtocol::errorMessage(QStringLiteral("there is no private folder for Bidlark's socket"))));
        return 1;
    }
    BrowserHost host(folder, QStringLiteral("bidlark"), writeOut);
    host.setStarter(startDesktopCapture);
    host.setTestPress(qEnvironmentVariableIsSet("BIDLARK_TEST_EXTENSION_PRESS"));
    QObject::connect(
        &host, &BrowserHost::finished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input, &host] {
        char buffer[kReadBytes];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            return;
        }
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        host.receive(QByteArray(buffer, qsizetype(got)));
    });
    return app.exec();
}
