// test-ebay-server: the tests' eBay server as a program, for end-to-end runs,
// benchmarks and manual checks. Prints its port on stdout, then serves until
// terminated.
//
//   test-ebay-server [--port N] [--latency MS] [--item NUMBER=FIXTURE]...
//                    [--account USER [--password-file FILE]]
//                    [--answer ITEM=ANSWER]... [--bid-latency ITEM=MS]...
//                    [--auction ITEM=SECONDS]... [--outbid-by ITEM=USER]...
//                    [--silent-after-end ITEM]... [--log FILE]
//
// Every fixture in tests/fixtures/items is served under its own name as the
// item number (normal.html as item "normal"); --item adds numbers. With
// --account the server also signs in that account (the password is the first
// line of FILE, or $TEST_EBAY_PASSWORD) and takes bids; ANSWER is accepted,
// outbid, corrected, cookies or unknown. --auction serves an item page built
// from the auction's state, ending at SECONDS (since the epoch, on the
// server's clock): after the end its high bidder is the winner, the account
// when it bid in time, unless --outbid-by names a competitor whose bid beats
// it; --silent-after-end leaves the page unanswered once it has ended. --log writes one line per request as
// it arrives and one per bid:
//
//   request 2030-06-01T12:00:03.012 GET /ws/eBayISAPI.dll?ViewItem&item=normal
//   bid 2030-06-01T12:00:03.015 item=normal maxbid=25 signed-in=yes
//
// The password is never written to the log: sign-in posts carry it in their
// body, and only the path and query are logged.
#include "support/TestBidding.h"
#include "support/TestEbayServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <optional>

namespace
{
// Looks up the answer named on the command line. An unknown name gives nullopt, which the caller
// turns into an error instead of falling back to some default page. Names are case-sensitive.
std::optional<TestBidding::Answer> answerNamed(const QString& name)
{
    using Answer = TestBidding::Answer;
    // Static, so the table is built on the first call only.
    static const QMap<QString, Answer> answers = {
        {QStringLiteral("accepted"), Answer::Accepted},   {QStringLiteral("outbid"), Answer::Outbid},
        {QStringLiteral("corrected"), Answer::Corrected}, {QStringLiteral("cookies"), Answer::Cookies},
        {QStringLiteral("unknown"), Answer::Unknown},
    };
    const auto found = answers.constFind(name);
    return found == answers.constEnd() ? std::nullopt : std::optional<Answer>(*found);
}

// Prints the message to stderr and hands back the exit code, so main can write "return fail(...)".
// The default 2 is for arguments that make no sense; callers pass 1 when the arguments are fine
// but the port, the log or the password file cannot be used. Stdout stays free for the port
// number.
int fail(const QString& message, int code = 2)
{
    std::fprintf(stderr, "test-ebay-server: %s\n", qPrintable(message));
    return code;
}

QString stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Does nothing while the log is not open, so the observers can be installed whether or not --log
// was given.
void writeLine(QFile& log, const QString& line)
{
    if (log.isOpen()) {
        log.write(line.toUtf8() + '\n');
        // Flushed after every line, so a test reading the file while the server runs sees each
        // request and bid without delay, and nothing is lost when the process is terminated.
        log.flush();
    }
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("HTTP server on 127.0.0.1 answering eBay item pages from fixtures, sign-ins and bids"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption latencyOption(QStringLiteral("latency"), QStringLiteral("Delay before every answer."),
                                           QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption itemOption(QStringLiteral("item"), QStringLiteral("Serve a fixture under an item number."),
                                        QStringLiteral("NUMBER=FIXTURE"));
    const QCommandLineOption accountOption(
        QStringLiteral("account"), QStringLiteral("Sign in this user ID and take bids."), QStringLiteral("USER"));
    const QCommandLineOption passwordOption(QStringLiteral("password-file"),
                                            QStringLiteral("The account's password: the file's first line "
                                                           "(default: $TEST_EBAY_PASSWORD)."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption answerOption(QStringLiteral("answer"),
                                          QStringLiteral("The page a bid on an item gets: accepted, outbid, corrected, "
                                                         "cookies or unknown."),
                                          QStringLiteral("ITEM=ANSWER"));
    const QCommandLineOption bidLatencyOption(QStringLiteral("bid-latency"),
                                              QStringLiteral("Delay before the answer to a bid on an item."),
                                              QStringLiteral("ITEM=MS"));
    // Shifts the server's clock against the machine's, so a client's handling of the time
    // difference can be tried out. End times given to the other options are on this shifted clock.
    const QCommandLineOption clockOption(QStringLiteral("clock-offset"),
                                         QStringLiteral("How far the server's clock runs ahead (negative: behind)."),
                                         QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption endOption(QStringLiteral("item-end"),
                                       QStringLiteral("An item's end on the server's clock (seconds since the epoch): "
                                                      "bids after it are refused and logged as late."),
                                       QStringLiteral("ITEM=SECONDS"));
    const QCommandLineOption itemLatencyOption(
        QStringLiteral("item-latency"), QStringLiteral("Delay before an item's page."), QStringLiteral("ITEM=MS"));
    const QCommandLineOption auctionOption(QStringLiteral("auction"),
                                           QStringLiteral("An item whose page shows its end and, after it, its "
                                                          "winner (seconds since the epoch, server's clock)."),
                                           QStringLiteral("ITEM=SECONDS"));
    const QCommandLineOption outbidByOption(QStringLiteral("outbid-by"),
                                            QStringLiteral("A competitor whose bid on an auction beats the account's."),
                                            QStringLiteral("ITEM=USER"));
    const QCommandLineOption silentOption(QStringLiteral("silent-after-end"),
                                          QStringLiteral("An auction whose page is not answered after its end."),
                                          QStringLiteral("ITEM"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Log requests and bids to a file."),
                                       QStringLiteral("FILE"));
    parser.addOptions({portOption, latencyOption, itemOption, accountOption, passwordOption, answerOption,
                       bidLatencyOption, itemLatencyOption, clockOption, endOption, auctionOption, outbidByOption,
                       silentOption, logOption});
    // Ends the program by itself for --help or for an option it does not know, so the code below
    // only sees known options.
    parser.process(app);

    // Port 0, the default, lets the system pick a free port. That is why the port printed at the
    // end comes from the server and not from the option.
    TestEbayServer server(nullptr, quint16(parser.value(portOption).toUInt()));
    // The constructor cannot return an error, so a port already in use shows up here.
    if (!server.isListening()) {
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(parser.value(portOption)), 1);
    }
    server.setLatency(parser.value(latencyOption).toInt());
    server.setClockOffset(parser.value(clockOption).toLongLong());
    const QFileInfoList fixtures
        = QDir(TestEbayServer::fixturesFolder()).entryInfoList({QStringLiteral("*.html")}, QDir::Files);
    for (const QFileInfo& fixture : fixtures) {
        // The name without its last suffix serves as both item number and fixture: normal.html
        // becomes item "normal".
        server.setItemFixture(fixture.completeBaseName(), fixture.completeBaseName());
    }
    // values() returns every occurrence of a repeated option, where value() would give only the
    // last one.
    for (const QString& item : parser.values(itemOption)) {
        const QString number = item.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign, so 123=normal splits into "123" and "normal".
        // Without an equals sign this part is empty.
        const QString fixture = item.section(QLatin1Char('='), 1);
        if (!server.setItemFixture(number, fixture)) {
            return fail(QStringLiteral("no fixture %1").arg(fixture));
        }
    }

    for (const QString& value : parser.values(itemLatencyOption)) {
        bool ok = false;
        const int ms = value.section(QLatin1Char('='), 1).toInt(&ok);
        // A missing equals sign leaves an empty text, which toInt refuses, so "5" alone is
        // reported just like "5=abc" or "5=-1".
        if (!ok || ms < 0) {
            return fail(QStringLiteral("not a latency in %1").arg(value));
        }
        // itemResponse hands out the item's stored response to be changed in place, so only the
        // delay is touched here.
        server.itemResponse(value.section(QLatin1Char('='), 0, 0)).latencyMs = ms;
    }

    // Without --log the name is empty and the file is simply never opened; writeLine then skips
    // it.
    QFile log(parser.value(logOption));
    // Append keeps the lines of earlier runs. A log that was asked for but cannot be written ends
    // the program, since a test would otherwise wait for lines that never come.
    if (parser.isSet(logOption) && !log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return fail(QStringLiteral("cannot write the log %1: %2").arg(log.fileName(), log.errorString()), 1);
    }
    // The lambda keeps a reference to log, which is a local of main and so lives until the event
    // loop below has returned.
    server.setRequestObserver([&log](const TestHttpRequest& request) {
        writeLine(
            log,
            QStringLiteral("request %1 %2 %3")
                .arg(stamp(request.arrival), QString::fromLatin1(request.method), QString::fromLatin1(request.target)));
    });

    // Stays null without --account, and then the server only serves item pages. It is declared
    // after the server it is built on, so it is also destroyed before it.
    std::unique_ptr<TestBidding> bidding;
    if (parser.isSet(accountOption)) {
        // The environment variable is only the fallback; --password-file replaces it even when
        // both are given.
        QString password = qEnvironmentVariable("TEST_EBAY_PASSWORD");
        if (parser.isSet(passwordOption)) {
            QFile file(parser.value(passwordOption));
            if (!file.open(QIODevice::ReadOnly)) {
                return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()), 1);
            }
            // readLine keeps the line ending, so both "\n" and the "\r" of a Windows file are
            // taken off. Spaces are left in, as they may belong to the password.
            password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        }
        // Catches an unset variable as well as a file whose first line is empty.
        if (password.isEmpty()) {
            return fail(QStringLiteral("--account needs a password: --password-file FILE or $TEST_EBAY_PASSWORD"));
        }
        bidding = std::make_unique<TestBidding>(server, parser.value(accountOption), password);
        bidding->setBidObserver([&log](const TestBidding::Bid& bid) {
            // The last placeholder brings its own leading space, so a bid in time ends with
            // "signed-in=yes" and a late one with "signed-in=yes late", without a trailing blank
            // in the first case.
            writeLine(log,
                      QStringLiteral("bid %1 item=%2 maxbid=%3 signed-in=%4%5")
                          .arg(stamp(bid.arrival), bid.item, bid.maxBid,
                               bid.signedIn ? QStringLiteral("yes") : QStringLiteral("no"),
                               bid.late ? QStringLiteral(" late") : QString()));
        });
    }
    const bool bidOptions = parser.isSet(answerOption) || parser.isSet(bidLatencyOption) || parser.isSet(endOption)
        || parser.isSet(auctionOption) || parser.isSet(outbidByOption) || parser.isSet(silentOption);
    // The loops below use bidding without checking it, so this test has to come before them and
    // bidOptions has to name each option they read. An option added to the loops but not to that
    // list would dereference a null pointer when --account is missing.
    if (bidOptions && !bidding) {
        return fail(QStringLiteral("--answer, --bid-latency, --item-end and the auction options need --account"));
    }
    for (const QString& value : parser.values(auctionOption)) {
        bool ok = false;
        // 64 bits, because seconds since the epoch outgrow a 32-bit int in 2038.
        const qint64 seconds = value.section(QLatin1Char('='), 1).toLongLong(&ok);
        // As with the delays, a value without an equals sign ends up here, since an empty text is
        // not a number.
        if (!ok) {
            return fail(QStringLiteral("not an end in %1").arg(value));
        }
        bidding->setLiveAuction(value.section(QLatin1Char('='), 0, 0), QDateTime::fromSecsSinceEpoch(seconds));
    }
    for (const QString& value : parser.values(outbidByOption)) {
        bidding->setCompetitor(value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1));
    }
    for (const QString& item : parser.values(silentOption)) {
        bidding->setSilentAfterEnd(item);
    }
    for (const QString& value : parser.values(answerOption)) {
        const auto answer = answerNamed(value.section(QLatin1Char('='), 1));
        // Checked before the dereference below. The whole value is put in the message, so with
        // several --answer options it is clear which one is wrong.
        if (!answer) {
            return fail(QStringLiteral("unknown answer in %1").arg(value));
        }
        bidding->setAnswer(value.section(QLatin1Char('='), 0, 0), *answer);
    }
    // Sets only the moment from which bids on the item count as late. Unlike --auction it does not
    // ask for a page built from the auction's state.
    for (const QString& value : parser.values(endOption)) {
        bool ok = false;
        const qint64 seconds = value.section(QLatin1Char('='), 1).toLongLong(&ok);
        if (!ok) {
            return fail(QStringLiteral("not an end in %1").arg(value));
        }
        bidding->setItemEnd(value.section(QLatin1Char('='), 0, 0), QDateTime::fromSecsSinceEpoch(seconds));
    }
    // Delays only the answer to a bid; the item's page has its own delay, set by --item-latency
    // above.
    for (const QString& value : parser.values(bidLatencyOption)) {
        bool ok = false;
        const int ms = value.section(QLatin1Char('='), 1).toInt(&ok);
        if (!ok || ms < 0) {
            return fail(QStringLiteral("not a latency in %1").arg(value));
        }
        bidding->bidResponse(value.section(QLatin1Char('='), 0, 0)).latencyMs = ms;
    }

    // Printed last, when all options have been accepted, so a script that waits for this line
    // knows the server is fully set up and which port to use. If an option is refused, no port
    // appears and the exit code is not 0.
    std::printf("%u\n", unsigned(server.port()));
    // Stdout is block buffered when it goes to a pipe, so without this flush the waiting script
    // would not get the port while the server runs.
    std::fflush(stdout);
    return app.exec();
}
