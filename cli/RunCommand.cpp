/*
 * Runs the bid scheduler in the foreground until a signal stops it. It takes the folder's
 * scheduler lock, begins watching for stop signals, installs a prompt that answers by itself, and
 * hands the lock to a BidEngine. From then on this thread sits in an event loop and prints what
 * the engine's signals report. A stop signal only asks the engine to stop placing; the loop ends
 * when the engine says it has drained.
 */
#include "RunCommand.h"

#include "CliCommand.h"
#include "PlacementReport.h"
#include "StopSignals.h"
#include "bidding/AuctionStore.h"
#include "bidding/BidEngine.h"
#include "bidding/SchedulerLock.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/IniEngine.h"
#include "prompt/Prompt.h"

#include <QEventLoop>

#include <memory>
#include <optional>

const char* const RunCommand::usage = "run";

namespace
{
// Nobody sits at a scheduler that runs unattended: every question is
// printed and answered "no", so no answer ever removes an auction.
class UnattendedPrompt : public Prompt
{
public:
    explicit UnattendedPrompt(QTextStream& out)
        : m_out(out)
    {
    }
    Answer ask(const QString& text, Buttons buttons, Icon, const QString& title) override
    {
        // The refusing answer is chosen by the buttons offered: No where there is one, Ok where
        // that is the only button, and Cancel for the rest. The outbid question, asked with
        // OkCancel, is thus cancelled.
        const Answer answer = (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::No
            : buttons == Buttons::Ok                                                         ? Answer::Ok
                                                                                             : Answer::Cancel;
        QString flat = text;
        // Line breaks become spaces so that a question takes one line of the log.
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_out << PlacementReport::stamp() << ' ' << title << ": " << flat
              << (answer == Answer::Ok ? " (noted)" : " (answered no)") << '\n';
        m_out.flush();
        return answer;
    }

private:
    QTextStream& m_out;
};

// Makes a prompt the current one for the guard's lifetime. It does not own the prompt, which has
// to outlive it.
class PromptGuard
{
public:
    explicit PromptGuard(Prompt* prompt) { Prompt::setCurrent(prompt); }
    ~PromptGuard() { Prompt::setCurrent(nullptr); }
    PromptGuard(const PromptGuard&) = delete;
    PromptGuard& operator=(const PromptGuard&) = delete;
};

// The line printed at the start: how many auctions are stored and which bid
// comes next (the earliest bid time of an auction not yet bid on and not ended).
QString summary()
{
    const AuctionStore::Schedule schedule = AuctionStore::buildSchedule();
    if (!schedule.count.valid) {
        return AuctionStore::badCountMessage(schedule.count);
    }
    // The loop below calls items.at(i) for each i under the count, so the index has to be read
    // with that same count.
    const QStringList items = AuctionStore::readIndex(schedule.auctionCount);
    const QDateTime now = Clock::now();
    std::optional<QDateTime> next;
    QString nextItem;
    for (int i = 0; i < schedule.auctionCount; ++i) {
        const QString& item = items.at(i);
        // Bid times are keyed by position in the index, not by item number: the first item's key
        // is "0DateTime".
        const auto bidTime
            = GeneralDate::parse(schedule.bidTimes.value(QString::number(i) + QStringLiteral("DateTime")));
        const auto close = GeneralDate::parse(
            IniEngine::value(AuctionStore::path(), item, QStringLiteral("Close"), QStringLiteral("0")));
        // An auction is passed over when its bid time does not parse, its close has been reached
        // or its bid is placed. A close that does not parse does not exclude it.
        if (!bidTime || (close && *close <= now) || AuctionStore::isBidPlaced(item)) {
            continue;
        }
        // The strict comparison leaves the earlier index entry in place when two bid times are
        // equal.
        if (!next || *bidTime < *next) {
            next = *bidTime;
            nextItem = item;
        }
    }
    const QString stored = schedule.auctionCount == 1 ? QStringLiteral("1 auction stored")
                                                      : QStringLiteral("%1 auctions stored").arg(schedule.auctionCount);
    if (!next) {
        return stored + QStringLiteral(", no bid to place");
    }
    const QString when = *next <= now ? QStringLiteral(" (due now)") : QString();
    return stored + QStringLiteral(", next bid at %1 on item %2%3").arg(GeneralDate::format(*next), nextItem, when);
}
} // namespace

int RunCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // --step-timeout MS shortens each step's time limit; it is there for tests.
    std::optional<int> stepTimeoutMs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        bool ok = false;
        if (args.at(i) == QLatin1String("--step-timeout") && i + 1 < args.size()) {
            stepTimeoutMs = args.at(++i).toInt(&ok);
        }
        // ok starts out false in each round, so any other argument, or the option without a value,
        // is refused here. Testing it first also keeps the empty optional from being read. A value
        // of 0 parses but fails the second test.
        if (!ok || *stepTimeoutMs <= 0) {
            return cliUsage(err, "run");
        }
    }

    // Taken before the engine exists, so a folder whose bids another holder places is refused
    // before anything is scheduled. The early returns below release the object through the
    // unique_ptr.
    auto lock = std::make_unique<SchedulerLock>(QStringLiteral("bidlark-cli run"));
    if (!lock->acquire()) {
        return cliFail(err,
                       QStringLiteral("bidlark-cli run: the bids of this folder are placed by %1").arg(lock->holder()));
    }
    StopSignals stopSignals;
    // The received handler is the one place here that calls stopPlacing, so without the watch this
    // run would have no orderly end.
    if (!stopSignals.isWatching()) {
        return cliFail(err, QStringLiteral("bidlark-cli run: cannot watch for SIGTERM and SIGINT"));
    }
    UnattendedPrompt prompt(out);
    // Declared after prompt and therefore destroyed before it, so the current prompt never points
    // to a dead object.
    const PromptGuard promptGuard(&prompt);

    // The same engine as the desktop program's, on a thread of its own; this
    // thread only prints what it reports.
    BidEngine engine;
    if (stepTimeoutMs) {
        engine.setStepTimeoutMs(*stepTimeoutMs);
    }
    QEventLoop loop;
    // Placements started and not yet finished; it decides whether the stop message mentions
    // waiting.
    int running = 0;
    // With loop as the context object these handlers run on this thread, even for signals sent
    // from the engine's. The counter and the streams therefore need no lock. They are connected
    // before start so that no report is missed.
    QObject::connect(&engine, &BidEngine::placementStarted, &loop, [&](const QString& item) {
        ++running;
        PlacementReport::started(item, out);
    });
    QObject::connect(&engine, &BidEngine::placementFinished, &loop, [&](const PlacementOutcome& outcome) {
        --running;
        PlacementReport::finished(outcome, out, err);
        if (outcome.outbid) {
            Prompt::current().ask(PlacementReport::outbidQuestion(outcome.itemNumber), Prompt::Buttons::OkCancel,
                                  Prompt::Icon::Critical, Prompt::applicationTitle());
        }
    });
    QObject::connect(&engine, &BidEngine::interruptedPlacementFound, &loop, [&](const QString&, const QString& text) {
        out << PlacementReport::stamp() << ' ' << text << '\n';
        out.flush();
    });
    QObject::connect(&engine, &BidEngine::groupNotice, &loop, [&](const QString&, const QString& text) {
        out << PlacementReport::stamp() << ' ' << text << '\n';
        out.flush();
    });
    QObject::connect(&engine, &BidEngine::drained, &loop, &QEventLoop::quit);
    QObject::connect(&stopSignals, &StopSignals::received, &loop, [&](int signalNumber) {
        out << PlacementReport::stamp() << " stopping on signal " << signalNumber;
        if (running > 0) {
            // Placements whose bid request has not gone out end at once.
            out << " once the placements whose bid request is on its way have ended";
        }
        out << '\n';
        out.flush();
        // The loop is not left here: it keeps running until drained, so the results of placements
        // still under way are printed.
        engine.stopPlacing();
    });

    out << PlacementReport::stamp() << " bidlark-cli run: " << summary() << '\n';
    out.flush();
    // The lock now goes to the engine, and the local pointer must not be used after this.
    engine.start(QStringLiteral("bidlark-cli run"), std::move(lock));
    loop.exec();
    out << PlacementReport::stamp() << " bidlark-cli run: stopped\n";
    out.flush();
    return 0;
}
