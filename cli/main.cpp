#include "CliCommand.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bidlark-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(BIDLARK_VERSION_MAJOR)
                                                .arg(BIDLARK_VERSION_MINOR)
                                                .arg(BIDLARK_VERSION_PATCH));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = runCli(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    // Let network objects that a command finished with (an aborted download,
    // say) be deleted while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
