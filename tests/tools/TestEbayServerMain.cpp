// test-ebay-server: the tests' eBay server as a program, for end-to-end runs
// and manual checks. Prints its port on stdout, then serves until terminated.
//
//   test-ebay-server [--port N] [--latency MS] [--item NUMBER=FIXTURE]...
//
// Every fixture in tests/fixtures/items is served under its own name as the
// item number (normal.html as item "normal"); --item adds numbers.
#include "support/TestEbayServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("HTTP server on 127.0.0.1 answering eBay item pages from fixtures"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption latencyOption(QStringLiteral("latency"), QStringLiteral("Delay before every answer."),
                                           QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption itemOption(QStringLiteral("item"), QStringLiteral("Serve a fixture under an item number."),
                                        QStringLiteral("NUMBER=FIXTURE"));
    parser.addOptions({portOption, latencyOption, itemOption});
    parser.process(app);

    TestEbayServer server(nullptr, quint16(parser.value(portOption).toUInt()));
    if (!server.isListening()) {
        std::fprintf(stderr, "test-ebay-server: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    server.setLatency(parser.value(latencyOption).toInt());
    const QFileInfoList fixtures
        = QDir(TestEbayServer::fixturesFolder()).entryInfoList({QStringLiteral("*.html")}, QDir::Files);
    for (const QFileInfo& fixture : fixtures) {
        server.setItemFixture(fixture.completeBaseName(), fixture.completeBaseName());
    }
    for (const QString& item : parser.values(itemOption)) {
        const QString number = item.section(QLatin1Char('='), 0, 0);
        const QString fixture = item.section(QLatin1Char('='), 1);
        if (!server.setItemFixture(number, fixture)) {
            std::fprintf(stderr, "test-ebay-server: no fixture %s\n", qPrintable(fixture));
            return 2;
        }
    }
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
