// How close to their moments the due bids reach the site, placed by the
// bidding engine (its own thread) with its default preparation and site
// clock, against the test eBay server (on a thread of its own too, so that
// it stamps each bid request the moment it arrives, on its own clock). Runs:
//   spread  20 auctions with bid times spread over 30 s, three of them in the
//           same second; 10 ms before every answer;
//   alerts  the same, while this program's UI thread opens three of the tray
//           alert control's alerts 100 ms before every bid moment (each rise
//           holds the UI thread for half a second or more);
//   burst   50 auctions due in the same second, 33 s after the start (time
//           for their preparation); 10 ms before every answer; then once
//           more 3 s after the start with 500 ms (`--slow-latency MS`);
//   site-ahead, site-behind  as spread, against a site 250 ms away whose
//           clock runs 20 s ahead of this computer's, then 20 s behind.
// Prints, for each run, the median and the maximum of |arrival - moment| (the
// bid request's arrival and its bid time, both on the site's clock), and the
// count of missed and doubled bids. Goal: every bid once, and in the runs
// other than the bursts a median of at most 100 ms and a maximum under 300 ms.
// `--stages` also prints when each kind of request reached the server.
// A plain program: it takes about two minutes of wall-clock time, which is
// what it measures. `--run NAME` runs one of them.
#include "bidding/AuctionStore.h"
#include "bidding/BidEngine.h"
#include "controlhost/ControlLibrary.h"
#include "controlhost/ControlObject.h"
#include "core/AppContext.h"
#include "core/Encrypt.h"
#include "core/GeneralDate.h"
#include "core/MRegistry.h"
#include "core/ProgramFolder.h"
#include "credentials/MemoryCredentialStore.h"
#include "network/LinkedNetworkBackends.h"
#include "registry/HiveFileRegistry.h"
#include "support/ItemPageBuilder.h"
#include "support/TestBidding.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kGoalMs = 300;
constexpr int kMedianGoalMs = 100;
const QString kUser = QStringLiteral("bob");
const QString kPassword = QStringLiteral("pw");
constexpr qint32 OpenItId = 0x6003001C;

struct Run {
    QString name;
    QList<int> seconds; // bid times, seconds after the start
    int latencyMs = 10;
    bool alerts = false;
    bool timed = true; // held to the delay goals
    qint64 clockOffsetMs = 0; // how far the site's clock runs ahead of this one's
    int aheadMs = 3000; // from the program's start to the first bid time
};

QString itemNumber(int i)
{
    return QString::number(3800000000LL + i);
}

// 18 times spread over 30 s, and two more auctions in the second of the
// ninth, so that three are due at once.
QList<int> spread()
{
    QList<int> seconds;
    for (int i = 0; i < 18; ++i) {
        seconds.append(i * 30 / 17);
    }
    seconds.append(seconds.at(9));
    seconds.append(seconds.at(9));
    return seconds;
}

class ServerThread : public QThread
{
public:
    ServerThread(int latencyMs, qint64 clockOffsetMs, int items)
        : m_latencyMs(latencyMs)
        , m_clockOffsetMs(clockOffsetMs)
        , m_items(items)
    {
    }

    QSemaphore ready;
    quint16 port = 0;
    QList<TestBidding::Bid> bids; // valid after the thread has finished
    QList<TestHttpRequest> requests; // likewise

protected:
    void run() override
    {
        TestEbayServer server;
        server.setLatency(m_latencyMs);
        server.setClockOffset(m_clockOffsetMs);
        TestBidding bidding(server, kUser, kPassword);
        for (int i = 0; i < m_items; ++i) {
            ItemPageBuilder page;
            page.itemNumber = itemNumber(i);
            server.setItemPage(page.itemNumber, page.build());
        }
        port = server.port();
        ready.release();
        exec();
        bids = bidding.bids();
        requests = server.requests();
    }

private:
    int m_latencyMs;
    qint64 m_clockOffsetMs;
    int m_items;
};

void setting(const char* section, const char* name, const QString& value)
{
    SaveSettingString(QStringLiteral("Bidlark"), QString::fromLatin1(section), QString::fromLatin1(name), value);
}

// The tray alert control, loaded from its library as the desktop program
// loads it; null when the library is not there.
class Alerts
{
public:
    Alerts()
        : m_hive(QStringLiteral(BIDLARK_BIN_DIR "/settings.hive"))
        , m_libraries(m_hive)
    {
        if (m_libraries.registerLibrary(QStringLiteral(BIDLARK_BIN_DIR "/libnxTRAYALRTCTL.so")) != 0
            || m_libraries.createInstance(QStringLiteral("nxTRAYALRTCTL.nxTRAYALERT"), &m_host, nullptr, &m_control)
                != 0) {
            m_control = nullptr;
            std::printf("the alert library could not be loaded: %s\n", qPrintable(m_libraries.errorString()));
        }
    }
    bool isLoaded() const { return m_control != nullptr; }

    // Opens an alert; returns when the control lets go of the thread (after its rise).
    void open(int n)
    {
        QVariantList args{QStringLiteral("Alert %1|rising while a bid is due").arg(n),
                          QStringLiteral("bench-%1").arg(n), QVariant(), true, 1500};
        QVariant result;
        QString error;
        m_control->invoke(OpenItId, ControlObject::Call::Method, args, result, error);
    }

private:
    HiveFileRegistry m_hive;
    ControlLibrary m_libraries;
    QWidget m_host;
    ControlObject* m_control = nullptr;
};

struct Figures {
    qint64 median = -1;
    qint64 maximum = -1;
    int missed = 0;
    int doubled = 0;
    int notAccepted = 0;
    qint64 uiHeldMs = 0; // alerts: time the UI thread spent inside the control
};

// When each kind of request reached the server, from the first bid time:
// the first and the last of each kind.
void printStages(const QList<TestHttpRequest>& requests, const QDateTime& start)
{
    QMap<QString, QPair<qint64, qint64>> spans;
    for (const TestHttpRequest& request : requests) {
        const QString kind = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path + QLatin1Char(' ')
            + request.query.queryItems().value(0).first;
        const qint64 at = start.msecsTo(request.arrival);
        auto found = spans.find(kind);
        if (found == spans.end()) {
            spans.insert(kind, {at, at});
        } else {
            found->first = qMin(found->first, at);
            found->second = qMax(found->second, at);
        }
    }
    for (auto it = spans.cbegin(); it != spans.cend(); ++it) {
        std::printf("    %-45s %6lld .. %6lld ms\n", qPrintable(it.key()), static_cast<long long>(it->first),
                    static_cast<long long>(it->second));
    }
}

Figures measure(const Run& run, QApplication& app, bool stages)
{
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    AppContext::instance().reset();

    ServerThread server(run.latencyMs, run.clockOffsetMs, int(run.seconds.size()));
    server.start();
    server.ready.acquire();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port);
    setting("Settings", "username", EncryptText(kUser));
    setting("Settings", "password", EncryptText(kPassword));
    for (const char* name : {"ItemPageAddress", "SignInAddress", "BidAddress"}) {
        setting("Services", name, base);
    }

    // Whole seconds on the site's clock, the first one a few seconds ahead;
    // the site's clock tells the bid times, its ends and its arrivals.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime siteNow = now.addMSecs(run.clockOffsetMs);
    const QDateTime start = siteNow.addMSecs(run.aheadMs - siteNow.time().msec());
    QMap<QString, QDateTime> bidTimes;
    for (int i = 0; i < run.seconds.size(); ++i) {
        const QDateTime bidTime = start.addSecs(run.seconds.at(i));
        QList<QPair<QString, QString>> values;
        for (const QString& key : AuctionStore::sectionKeys()) {
            values.append({key,
                           key == QLatin1String("BidTime")         ? GeneralDate::format(bidTime)
                               : key == QLatin1String("Close")     ? GeneralDate::format(start.addSecs(3600))
                               : key == QLatin1String("MaxBid")    ? QStringLiteral("25")
                               : key == QLatin1String("BidPlaced") ? QStringLiteral("False")
                                                                   : QStringLiteral("x")});
        }
        AuctionStore::addAuction(itemNumber(i), values);
        bidTimes.insert(itemNumber(i), bidTime);
    }

    Figures figures;
    // Every timer and connection of this run goes with it.
    QObject runContext;
    std::unique_ptr<Alerts> alerts;
    if (run.alerts) {
        alerts = std::make_unique<Alerts>();
        QSet<int> moments(run.seconds.cbegin(), run.seconds.cend());
        for (const int second : moments) {
            QTimer::singleShot(int(siteNow.msecsTo(start.addSecs(second))) - 100, &runContext,
                               [&alerts, &figures, second] {
                                   if (!alerts->isLoaded()) {
                                       return;
                                   }
                                   QElapsedTimer held;
                                   held.start();
                                   for (int n = 0; n < 3; ++n) {
                                       alerts->open(second * 3 + n);
                                   }
                                   figures.uiHeldMs += held.elapsed();
                               });
        }
    }

    BidEngine engine;
    int finished = 0;
    QObject::connect(&engine, &BidEngine::placementFinished, &runContext, [&](const PlacementOutcome& outcome) {
        if (outcome.result != PlacementOutcome::Result::Accepted) {
            ++figures.notAccepted;
            std::printf("item %s: %s\n", qPrintable(outcome.itemNumber), qPrintable(outcome.resultText()));
        }
        if (++finished == int(bidTimes.size())) {
            // Two more ticks, for any bid that would go out twice.
            QTimer::singleShot(2500, &runContext, &QCoreApplication::quit);
        }
    });
    QTimer::singleShot(int(siteNow.msecsTo(start.addSecs(run.seconds.last() + 30))), &runContext,
                       &QCoreApplication::quit);
    engine.start(QStringLiteral("bench_bid_delay"));
    app.exec();
    engine.stopPlacing();
    alerts.reset();
    server.quit();
    server.wait();

    QList<qint64> delays;
    for (auto it = bidTimes.cbegin(); it != bidTimes.cend(); ++it) {
        QList<qint64> arrivals;
        for (const TestBidding::Bid& bid : server.bids) {
            if (bid.item == it.key()) {
                arrivals.append(it.value().msecsTo(bid.arrival));
            }
        }
        if (arrivals.isEmpty()) {
            ++figures.missed;
            std::printf("item %s (%s): missed\n", qPrintable(it.key()), qPrintable(GeneralDate::format(it.value())));
            continue;
        }
        figures.doubled += int(arrivals.size()) - 1;
        delays.append(qAbs(arrivals.first()));
    }
    if (stages) {
        printStages(server.requests, start);
    }
    std::sort(delays.begin(), delays.end());
    figures.median = delays.isEmpty() ? -1 : delays.at(delays.size() / 2);
    figures.maximum = delays.isEmpty() ? -1 : delays.last();
    return figures;
}
} // namespace

// The offscreen platform says for every alert that it cannot raise a window.
void quietAboutRaising(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.contains(QLatin1String("does not support raise()"))) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

int main(int argc, char* argv[])
{
    qInstallMessageHandler(quietAboutRaising);
    // The alerts need a screen of some kind; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    LinkedNetworkBackends::registerAsCurrent();
    QCommandLineParser parser;
    const QCommandLineOption only(
        QStringLiteral("run"), QStringLiteral("One run: spread, alerts, burst or burst-slow."), QStringLiteral("name"));
    const QCommandLineOption slow(QStringLiteral("slow-latency"), QStringLiteral("The slow burst's latency."),
                                  QStringLiteral("ms"), QStringLiteral("500"));
    const QCommandLineOption stages(QStringLiteral("stages"),
                                    QStringLiteral("Print when each kind of request reached the server."));
    parser.addOptions({only, slow, stages});
    parser.process(app);

    MemoryCredentialStore noSecretStore;
    noSecretStore.setReachable(false);
    CredentialStore::setCurrent(&noSecretStore);

    const QList<int> burst(50, 0);
    const QList<Run> runs = {
        {QStringLiteral("spread"), spread(), 10, false, true},
        {QStringLiteral("alerts"), spread(), 10, true, true},
        // Due when the program has had its PrepareSeconds for them.
        {QStringLiteral("burst"), burst, 10, false, false, 0, 33000},
        {QStringLiteral("burst-slow"), burst, parser.value(slow).toInt(), false, false},
        // A site 250 ms away, its clock 20 s ahead and then 20 s behind.
        {QStringLiteral("site-ahead"), spread(), 250, false, true, 20000, 8000},
        {QStringLiteral("site-behind"), spread(), 250, false, true, -20000, 8000},
    };
    bool met = true;
    for (const Run& run : runs) {
        if (parser.isSet(only) && parser.value(only) != run.name) {
            continue;
        }
        const Figures f = measure(run, app, parser.isSet(stages));
        const bool ok = f.missed == 0 && f.doubled == 0 && f.maximum >= 0
            && (!run.timed || (f.maximum < kGoalMs && f.median <= kMedianGoalMs));
        met = met && ok;
        std::printf("%-11s %2d auctions, %3d ms latency, site clock %+3lld s: |arrival - moment| median %lld ms, "
                    "maximum %lld ms; %d missed, %d doubled, %d not accepted%s: %s\n",
                    qPrintable(run.name), int(run.seconds.size()), run.latencyMs,
                    static_cast<long long>(run.clockOffsetMs / 1000), static_cast<long long>(f.median),
                    static_cast<long long>(f.maximum), f.missed, f.doubled, f.notAccepted,
                    run.alerts ? qPrintable(QStringLiteral(" (UI thread held by alerts %1 ms)").arg(f.uiHeldMs)) : "",
                    ok ? "goal met" : "goal NOT met");
        std::fflush(stdout);
    }
    std::printf("goal (every bid once; but for the bursts a median of at most %d ms and a maximum under %d ms): %s\n",
                kMedianGoalMs, kGoalMs, met ? "met" : "NOT met");
    CredentialStore::setCurrent(nullptr);
    return met ? 0 : 1;
}
