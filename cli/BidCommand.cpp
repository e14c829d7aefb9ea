/*
 * Bids at once on one stored auction and turns the outcome into printed text and an exit code.
 * run() checks the arguments, the auction index and the terminal before it fetches the item, then
 * asks the question and compares the item's high bidder with the stored account. Once these pass,
 * place() starts the placement and holds a local event loop until the outcome arrives, so run()
 * reads as a straight sequence although the bid itself works through signals.
 */
#include "BidCommand.h"

#include "CliCommand.h"
#include "ItemLookup.h"
#include "PlacementReport.h"
#include "bidding/AuctionStore.h"
#include "bidding/BidPlacement.h"
#include "bidding/SiteClock.h"
#include "core/Account.h"

#include <QEventLoop>

#include <cstdio>
#include <optional>
#include <unistd.h>

const char* const BidCommand::usage = "bid ITEM [--yes]";

namespace
{
constexpr int kSecretStoreWaitMs = 30000;

// The question at the terminal; true for "y" or "yes".
bool confirmed(const QString& question, QTextStream& out)
{
    out << question << " [y/N] ";
    out.flush();
    char line[64] = {};
    // End of input or a read error counts as no; so does a bare Enter, whose trimmed text is
    // empty.
    if (!std::fgets(line, sizeof line, stdin)) {
        out << '\n';
        return false;
    }
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

PlacementOutcome place(const QString& item)
{
    std::optional<PlacementOutcome> outcome;
    QEventLoop loop;
    // The maximum is read from the auction file just before the bid goes out;
    // whether the auction has ended, on the site's clock.
    SiteClock clock;
    auto* placement = new BidPlacement(item, BidPlacement::Kind::Now);
    placement->setSiteClock(&clock);
    // The handler writes to this function's locals by reference. They stay alive because place()
    // does not return before the loop quits, and the handler sets outcome before it quits the
    // loop, which the dereference at the end relies on.
    QObject::connect(placement, &BidPlacement::finished, &loop, [&](const PlacementOutcome& finished) {
        outcome = finished;
        loop.quit();
    });
    placement->start();
    // Every step of a placement has a time limit: finished always comes.
    loop.exec();
    return *outcome;
}
} // namespace

int BidCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString item;
    bool yes = false;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--yes")) {
            yes = true;
        } else if (arg.startsWith(QLatin1String("--")) || !item.isEmpty() || arg.isEmpty()) {
            // Reached for an unknown option, an empty argument or a second item: "bid 1 2" prints
            // the usage instead of choosing one of them.
            return cliUsage(err, "bid");
        } else {
            item = arg;
        }
    }
    if (item.isEmpty()) {
        return cliUsage(err, "bid");
    }
    if (!AuctionStore::readIndex(AuctionStore::readCount().value).contains(item)) {
        return cliFail(err, QStringLiteral("bidlark-cli: no auction %1 in %2").arg(item, AuctionStore::path()));
    }
    // Tested before the fetch, so a script without --yes ends here and does not wait for the item
    // first.
    if (!yes && !::isatty(STDIN_FILENO)) {
        return cliFail(err,
                       QStringLiteral("bidlark-cli bid: no terminal to confirm the bid at; add --yes to bid "
                                      "without the question"));
    }
    const ItemFetchResult fetched = ItemLookup::fetch(item);
    if (!fetched.ok()) {
        return ItemLookup::reportFailure(fetched, err);
    }
    const QString question = QStringLiteral("Are you sure you want to place the bid on item ") + fetched.item->title
        + QStringLiteral(" at this time?");
    if (!yes && !confirmed(question, out)) {
        return cliFail(err, QStringLiteral("bidlark-cli bid: no bid placed"));
    }
    const Account::LoadResult account = Account::loadAndWait(kSecretStoreWaitMs);
    // Without the empty test, an account with no user ID would equal an item with no bidder, and
    // the first bid on it would be refused.
    if (!account.account.userId.isEmpty() && account.account.userId == fetched.item->bidder) {
        return cliFail(err, QStringLiteral("Sorry, You are the current high bidder!"));
    }

    PlacementReport::started(item, out);
    const PlacementOutcome outcome = place(item);
    PlacementReport::finished(outcome, out, err);
    if (outcome.outbid) {
        err << PlacementReport::outbidQuestion(item).section(QLatin1Char('\n'), 0, 0) << '\n';
    }
    for (const QString& message : PlacementReport::instantBidMessages(outcome)) {
        err << message << '\n';
    }
    err.flush();
    return outcome.result == PlacementOutcome::Result::Accepted ? 0 : 1;
}
