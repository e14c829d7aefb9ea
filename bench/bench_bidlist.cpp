// The bid list's rebuild against an item server that takes 200 ms per page:
// 50 stored auctions, their pages fetched one at a time and six at a time in
// the same run, and how late a 5 ms repeating timer came during each rebuild
// (the longest the event loop did not turn). A first rebuild, six at a time,
// runs cold as the program's first load does (network set-up included).
// Goals: six at a time at least four times faster than one at a time, no
// stall over 50 ms.
#include "bidding/AuctionStore.h"
#include "bidding/BidListRebuild.h"
#include "core/ProgramFolder.h"
#include "http/HttpClient.h"
#include "network/LinkedNetworkBackends.h"
#include "support/ItemPageBuilder.h"
#include "support/TestEbayServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace
{
constexpr int kAuctions = 50;
constexpr int kLatencyMs = 200;
constexpr int kTickMs = 5;

// The item server on a thread of its own, so that its work does not count
// as the program's stalls. Its answers wait on timers, so they overlap.
class ServerThread
{
public:
    explicit ServerThread(const QStringList& items)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this, items] {
                m_server = new TestEbayServer;
                m_server->setLatency(kLatencyMs);
                for (const QString& item : items) {
                    ItemPageBuilder page;
                    page.itemNumber = item;
                    page.fillerBytes = 30000; // about the size of a real item page
                    m_server->setItemPage(item, page.build());
                }
                m_base = m_server->baseUrl();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString baseUrl() const { return m_base; }

private:
    QThread m_thread;
    QObject m_context;
    TestEbayServer* m_server = nullptr;
    QString m_base;
};

struct Run {
    double ms = 0;
    double worstStallMs = 0;
    int rows = 0;
    int unread = 0; // rows whose page could not be used
};

Run rebuildOnce(const QString& base, int concurrency)
{
    BidListRebuild rebuild;
    rebuild.setServiceBase(base);
    rebuild.setConcurrency(concurrency);
    Run run;
    QEventLoop loop;
    QObject::connect(&rebuild, &BidListRebuild::rowReady, [&](const BidListRow& row) {
        ++run.rows;
        run.unread += row.error.isEmpty() ? 0 : 1;
    });
    QObject::connect(&rebuild, &BidListRebuild::finished, &loop, &QEventLoop::quit);

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    QElapsedTimer sinceTick;
    qint64 worstNs = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worstNs = qMax(worstNs, sinceTick.nsecsElapsed() - qint64(kTickMs) * 1000000);
        sinceTick.restart();
    });

    QElapsedTimer clock;
    tick.start();
    sinceTick.start();
    clock.start();
    rebuild.request();
    if (rebuild.isRunning()) {
        loop.exec();
    }
    run.ms = double(clock.nsecsElapsed()) / 1e6;
    // The time from the last tick to the end counts too.
    worstNs = qMax(worstNs, sinceTick.nsecsElapsed() - qint64(kTickMs) * 1000000);
    run.worstStallMs = double(worstNs) / 1e6;
    return run;
}

void BM_BidListRebuild(benchmark::State& state)
{
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    QStringList items;
    for (int i = 0; i < kAuctions; ++i) {
        const QString item = QString::number(3712000000LL + i);
        items.append(item);
        const QList<QPair<QString, QString>> values = {
            {QStringLiteral("Title"), QStringLiteral("Item ") + item},
            {QStringLiteral("Close"), QStringLiteral("2030-01-01 10:00:00")},
            {QStringLiteral("MaxBid"), QStringLiteral("20")},
            {QStringLiteral("Currency"), QStringLiteral("US")},
            {QStringLiteral("BidTime"), QStringLiteral("2030-01-01 09:59:30")},
        };
        if (AuctionStore::addAuction(item, values).outcome != AuctionStore::Outcome::Done) {
            state.SkipWithError("cannot write the auction file");
            return;
        }
    }
    ServerThread server(items);

    Run cold;
    Run oneAtATime;
    Run sixAtATime;
    for (auto _ : state) {
        cold = rebuildOnce(server.baseUrl(), BidListRebuild::DefaultConcurrency);
        oneAtATime = rebuildOnce(server.baseUrl(), 1);
        sixAtATime = rebuildOnce(server.baseUrl(), BidListRebuild::DefaultConcurrency);
        state.SetIterationTime(sixAtATime.ms / 1000);
    }
    bool allRead = true;
    for (const Run& run : {cold, oneAtATime, sixAtATime}) {
        allRead = allRead && run.rows == kAuctions && run.unread == 0;
    }
    if (!allRead) {
        state.SkipWithError("not every page was read");
    }
    state.counters["one_at_a_time_ms"] = oneAtATime.ms;
    state.counters["six_at_a_time_ms"] = sixAtATime.ms;
    state.counters["speedup"] = oneAtATime.ms / sixAtATime.ms;
    state.counters["stall_cold_ms"] = cold.worstStallMs;
    state.counters["stall_one_ms"] = oneAtATime.worstStallMs;
    state.counters["stall_six_ms"] = sixAtATime.worstStallMs;
    ProgramFolder::setPath(QString());
}
} // namespace

BENCHMARK(BM_BidListRebuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LinkedNetworkBackends::registerAsCurrent();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HttpClient::releaseFinished();
    return 0;
}
