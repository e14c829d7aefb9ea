// How late the due bids go out: 20 stored auctions with bid times spread over
// 30 s, three of them in the same second, placed by the scheduler against
// the test eBay server (10 ms before every answer, on a thread of its own so
// that it stamps each bid request the moment it arrives). Prints, for each
// auction, the delay from its bid time to the arrival of its bid request,
// then the median and the maximum, and the count of missed and doubled bids.
// Goal: every delay under 300 ms. A plain program: it takes about 40 s of
// wall-clock time, which is what it measures.
#include "bidding/AuctionStore.h"
#include "bidding/BidScheduler.h"
#include "core/AppContext.h"
#include "core/Encrypt.h"
#include "core/GeneralDate.h"
#include "core/MRegistry.h"
#include "core/ProgramFolder.h"
#include "credentials/MemoryCredentialStore.h"
#include "support/ItemPageBuilder.h"
#include "support/TestBidding.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kLatencyMs = 10;
constexpr int kGoalMs = 300;
const QString kUser = QStringLiteral("bob");
const QString kPassword = QStringLiteral("pw");

QString itemNumber(int i)
{
    return QString::number(3800000000LL + i);
}

// Seconds after the start: 18 times spread over 30 s, and two more auctions
// in the second of the ninth, so that three are due at once.
QList<int> offsets()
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
    QSemaphore ready;
    quint16 port = 0;
    QList<TestBidding::Bid> bids; // valid after the thread has finished

protected:
    void run() override
    {
        TestEbayServer server;
        server.setLatency(kLatencyMs);
        TestBidding bidding(server, kUser, kPassword);
        for (int i = 0; i < 20; ++i) {
            ItemPageBuilder page;
            page.itemNumber = itemNumber(i);
            server.setItemPage(page.itemNumber, page.build());
        }
        port = server.port();
        ready.release();
        exec();
        bids = bidding.bids();
    }
};

void setting(const char* section, const char* name, const QString& value)
{
    SaveSettingString(QStringLiteral("Bidlark"), QString::fromLatin1(section), QString::fromLatin1(name), value);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    AppContext::instance().reset();
    MemoryCredentialStore noSecretStore;
    noSecretStore.setReachable(false);
    CredentialStore::setCurrent(&noSecretStore);

    ServerThread server;
    server.start();
    server.ready.acquire();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port);
    setting("Settings", "username", EncryptText(kUser));
    setting("Settings", "password", EncryptText(kPassword));
    for (const char* name : {"ItemPageAddress", "SignInAddress", "BidAddress"}) {
        setting("Services", name, base);
    }

    // Whole seconds, the first one 3 s ahead.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = now.addMSecs(3000 - now.time().msec());
    QMap<QString, QDateTime> bidTimes;
    const QList<int> seconds = offsets();
    for (int i = 0; i < seconds.size(); ++i) {
        const QDateTime bidTime = start.addSecs(seconds.at(i));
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

    BidScheduler scheduler;
    int finished = 0;
    int errors = 0;
    QObject::connect(&scheduler, &BidScheduler::placementFinished, &app, [&](const PlacementOutcome& outcome) {
        if (outcome.result != PlacementOutcome::Result::Accepted) {
            ++errors;
            std::printf("item %s: %s\n", qPrintable(outcome.itemNumber), qPrintable(outcome.resultText()));
        }
        if (++finished == int(bidTimes.size())) {
            // Two more ticks, for any bid that would go out twice.
            QTimer::singleShot(2500, &app, &QCoreApplication::quit);
        }
    });
    QTimer::singleShot(int(now.msecsTo(start.addSecs(seconds.last() + 15))), &app, &QCoreApplication::quit);
    scheduler.start(true);
    app.exec();
    scheduler.stop();
    server.quit();
    server.wait();

    QList<qint64> delays;
    int missed = 0;
    int doubled = 0;
    for (auto it = bidTimes.cbegin(); it != bidTimes.cend(); ++it) {
        QList<qint64> arrivals;
        for (const TestBidding::Bid& bid : server.bids) {
            if (bid.item == it.key()) {
                arrivals.append(it.value().msecsTo(bid.arrival));
            }
        }
        if (arrivals.isEmpty()) {
            ++missed;
            std::printf("item %s (%s): missed\n", qPrintable(it.key()), qPrintable(GeneralDate::format(it.value())));
            continue;
        }
        doubled += int(arrivals.size()) - 1;
        delays.append(arrivals.first());
        std::printf("item %s (%s): %lld ms%s\n", qPrintable(it.key()), qPrintable(GeneralDate::format(it.value())),
                    static_cast<long long>(arrivals.first()), arrivals.size() > 1 ? " (bid more than once)" : "");
    }
    std::sort(delays.begin(), delays.end());
    const qint64 median = delays.isEmpty() ? -1 : delays.at(delays.size() / 2);
    const qint64 maximum = delays.isEmpty() ? -1 : delays.last();
    std::printf("\n%d auctions, %d ms latency per request: median delay %lld ms, maximum %lld ms; "
                "%d missed, %d doubled, %d not accepted\n",
                int(bidTimes.size()), kLatencyMs, static_cast<long long>(median), static_cast<long long>(maximum),
                missed, doubled, errors);
    const bool met = missed == 0 && doubled == 0 && maximum >= 0 && maximum < kGoalMs;
    std::printf("goal (every bid once, each under %d ms late): %s\n", kGoalMs, met ? "met" : "NOT met");
    CredentialStore::setCurrent(nullptr);
    return met ? 0 : 1;
}
