/*
 * Sets up the Qt application and network backends, passes the command line to runCli, and exits
 * with the code it returns.
 */
#include "CliCommand.h"
#include "http/HttpClient.h"
#include "network/LinkedNetworkBackends.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    LinkedNetworkBackends::registerAsCurrent();
    QCoreApplication::setApplicationName(QStringLiteral("bidlark-cli"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(BIDLARK_VERSION_MAJOR).arg(BIDLARK_VERSION_MINOR).arg(BIDLARK_VERSION_PATCH));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Index 0 is the program name, so "bidlark-cli clock" reaches runCli as just "clock".
    const int code = runCli(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    HttpClient::releaseFinished();
    return code;
}
