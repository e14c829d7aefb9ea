/*
 * Prints the stored auctions with their bid state, one row each. The user ID is loaded first, then
 * a BidListRebuild produces the rows and a local event loop waits for its finished signal. An
 * unreadable count ends the command with an error and no list. Otherwise the rows are turned round
 * once, so text and JSON have the same order.
 */
#include "ListCommand.h"

#include "CliCommand.h"
#include "bidding/BidListColumns.h"
#include "bidding/BidListRebuild.h"
#include "core/Account.h"
#include "core/AppError.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const char* const ListCommand::usage = "list [--json]";

namespace
{
// The limit, in milliseconds, passed to the account load: 10 seconds.
constexpr int kAccountWaitMs = 10000;

// The error key is present in every object, empty when the row has none; the text form leaves that
// column out instead.
QJsonObject jsonOf(const BidListRow& row)
{
    const AuctionRecord& r = row.record;
    return QJsonObject{
        {QStringLiteral("item"), row.itemNumber},
        {QStringLiteral("title"), r[AuctionRecord::Title]},
        {QStringLiteral("close"), r[AuctionRecord::Close]},
        {QStringLiteral("maxBid"), r[AuctionRecord::MaxBid]},
        {QStringLiteral("currentBid"), r[AuctionRecord::CurrentBid]},
        {QStringLiteral("currency"), r[AuctionRecord::Currency]},
        {QStringLiteral("bidTime"), r[AuctionRecord::BidTime]},
        {QStringLiteral("bidder"), r[AuctionRecord::Bidder]},
        {QStringLiteral("state"), bidStateName(row.state)},
        {QStringLiteral("group"), row.group},
        {QStringLiteral("error"), row.error},
    };
}
} // namespace

int ListCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    bool json = false;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--json")) {
            json = true;
        } else {
            return cliUsage(err, "list");
        }
    }
    // The account's user ID tells the auctions it leads; without one they are judged as the list would.
    QString userId;
    try {
        userId = Account::loadAndWait(kAccountWaitMs).account.userId;
    } catch (const AppError& error) {
        // Only a warning: the list is still built, with an empty user ID.
        err << "bidlark-cli: the account could not be read: " << error.toString() << '\n';
    }

    BidListRebuild rebuild;
    rebuild.setUserIdSource([userId] { return userId; });
    QList<BidListRow> rows;
    QString unreadable;
    QEventLoop loop;
    // Both handlers are connected before request, so that a rebuild which finishes within that
    // call still delivers its rows.
    QObject::connect(&rebuild, &BidListRebuild::countUnreadable, [&](const QString& message) { unreadable = message; });
    QObject::connect(&rebuild, &BidListRebuild::finished, [&](const QList<BidListRow>& all) {
        rows = all;
        loop.quit();
    });
    rebuild.request();
    // If the rebuild is already over, its quit came before the loop ran and had no effect;
    // entering the loop now would wait for a signal that has already gone by.
    if (rebuild.isRunning()) {
        loop.exec();
    }
    if (!unreadable.isEmpty()) {
        return cliFail(err, QStringLiteral("bidlark-cli: ") + unreadable);
    }
    // The list shows the newest index entry on top.
    std::reverse(rows.begin(), rows.end());
    if (json) {
        QJsonArray array;
        for (const BidListRow& row : rows) {
            array.append(jsonOf(row));
        }
        // Indented JSON brings its own final line end, so none is added.
        out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return 0;
    }
    for (const BidListRow& row : rows) {
        out << BidListColumns::texts(row).join(QLatin1Char('\t')) << '\t' << bidStateName(row.state);
        if (!row.error.isEmpty()) {
            out << '\t' << row.error;
        }
        out << '\n';
    }
    return 0;
}
