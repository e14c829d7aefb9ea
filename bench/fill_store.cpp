// Fills a program folder for bench/startup.sh the way the program itself
// writes it: AUCTIONS auctions in bidlark.ini (item numbers 110000000001 and
// up, ending a week from now, none due) and LINES lines of listings.dat.
// With ITEM_PAGES, the item pages come from that address (setting
// ItemPageAddress), e.g. the tests' eBay server.
//
//   fill_store FOLDER AUCTIONS LINES [ITEM_PAGES]
#include "bidding/AuctionStore.h"
#include "capture/ReminderHistory.h"
#include "core/GeneralDate.h"
#include "core/MRegistry.h"
#include "core/ProgramFolder.h"
#include "core/Startup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>

namespace
{
QString itemNumber(int i)
{
    // The LL suffix makes the sum 64 bits wide, as these numbers do not fit in an int. Index 9
    // gives 110000000010.
    return QString::number(110000000001LL + i);
}

// The keys and values of one stored auction. The caller passes close in whole seconds, and both
// dates and the raw end text are derived from it, so they agree.
QList<QPair<QString, QString>> auctionSection(int i, const QDateTime& close, const QString& pages)
{
    // Must match the LeadTime of 30 below: an auction closing at 21:30:00 gets the bid time
    // 21:29:30.
    const QDateTime bidTime = close.addSecs(-30);
    return {
        {QStringLiteral("Title"), QStringLiteral("Brass ship's lantern, lot %1").arg(i + 1)},
        {QStringLiteral("Close"), GeneralDate::format(close)},
        {QStringLiteral("MaxBid"), QStringLiteral("%1.00").arg(20 + i)},
        {QStringLiteral("Currency"), QStringLiteral("US")},
        {QStringLiteral("Increment"), QStringLiteral("0")},
        {QStringLiteral("LeadTime"), QStringLiteral("30")},
        {QStringLiteral("BidTime"), GeneralDate::format(bidTime)},
        {QStringLiteral("Active"), QStringLiteral("True")},
        {QStringLiteral("BidPlaced"), QStringLiteral("False")},
        {QStringLiteral("Closed"), QStringLiteral("False")},
        {QStringLiteral("BidEndsRaw"), close.toString(QStringLiteral("MMM-dd-yy hh:mm:ss"))},
        {QStringLiteral("AuctionURL"),
         pages + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&category=4315&item=") + itemNumber(i)
             + QStringLiteral("&rd=1")},
    };
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool auctionsOk = false;
    bool linesOk = false;
    const int auctions = args.value(2).toInt(&auctionsOk);
    const int lines = args.value(3).toInt(&linesOk);
    // args.value gives an empty string for a missing argument and toInt then reports failure, so
    // the numbers may be read before the arguments are counted. Zero is accepted and writes no
    // entries of that kind.
    if (args.size() < 4 || args.size() > 5 || !auctionsOk || !linesOk || auctions < 0 || lines < 0) {
        std::fprintf(stderr, "usage: fill_store FOLDER AUCTIONS LINES [ITEM_PAGES]\n");
        return 2;
    }
    // Comes before the first write, so that the setting, the auctions and the history lines go to
    // FOLDER.
    ProgramFolder::setPath(args.at(1));
    const QString pages = args.value(4, QStringLiteral("https://cgi.ebay.com"));
    // Saved when the address was given on the command line; otherwise the setting is left as it is
    // and the default address appears just in the stored URLs.
    if (args.size() == 5) {
        SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("ItemPageAddress"), pages);
    }

    // Taken once, so that the auctions and the history lines are dated from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < auctions; ++i) {
        // The auctions close ten minutes apart: number 0 a week from now, number 6 an hour after
        // that.
        const QDateTime close = now.addDays(7).addSecs(i * 600);
        // Subtracting the milliseconds leaves a whole second, so 10:00:00.750 becomes 10:00:00.
        const AuctionStore::Result result
            = AuctionStore::addAuction(itemNumber(i), auctionSection(i, close.addMSecs(-close.time().msec()), pages));
        // The first failure ends the program with status 1; auctions stored before it stay in the
        // folder.
        if (result.outcome != AuctionStore::Outcome::Done) {
            std::fprintf(stderr, "fill_store: auction %d not stored: %s\n", i, qPrintable(result.reason));
            return 1;
        }
    }
    for (int i = 0; i < lines; ++i) {
        ReminderRecord record;
        // Starts ten thousand million above the auctions' numbers, more than an int index can
        // bridge, so no history line shares an item number with a stored auction.
        const QString item = QString::number(120000000001LL + i);
        record.ItemName = QStringLiteral("Pocket watch, silver, working order (%1)").arg(i + 1);
        record.ItemNumber = item;
        const QDateTime expire = now.addSecs(qint64(i - lines / 2) * 3600);
        record.Expire = expire.addMSecs(-expire.time().msec());
        record.URL = pages + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + item;
        record.EntryID = QStringLiteral("bidlark-%1@bidlark").arg(i + 1);
        if (!ReminderHistory::append(record)) {
            std::fprintf(stderr, "fill_store: history line %d not written\n", i);
            return 1;
        }
    }
    return 0;
}
