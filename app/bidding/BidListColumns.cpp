/*
 * Translates a bid list row into what is displayed: cell texts, image number, colours and tool
 * tip. The functions keep no state and work from the row or value passed in, so a changed row has
 * to be translated again. Headers, texts and the Column enum share one order, and imageOf()
 * numbers the entries of imageFiles(); a change to one of these needs the same change in its
 * partners.
 */
#include "BidListColumns.h"

#include "core/GeneralDate.h"

const QStringList& BidListColumns::headers()
{
    // Built once and kept for the life of the program, so the returned reference stays valid.
    static const QStringList names = {
        QStringLiteral("ItemNumber"), QStringLiteral("Title"),    QStringLiteral("Close"),   QStringLiteral("MaxBid"),
        QStringLiteral("CurrentBid"), QStringLiteral("Currency"), QStringLiteral("BidTime"), QStringLiteral("Bidder"),
    };
    return names;
}

bool BidListColumns::isCentred(int column)
{
    return column != 0;
}

// An empty amount still gets its sign: after a failed page fetch the rebuild clears the current
// bid, and the cell shows a lone "$".
QStringList BidListColumns::texts(const BidListRow& row)
{
    const AuctionRecord& r = row.record;
    return {
        row.itemNumber,
        r[AuctionRecord::Title],
        r[AuctionRecord::Close],
        QStringLiteral("$") + r[AuctionRecord::MaxBid],
        QStringLiteral("$") + r[AuctionRecord::CurrentBid],
        r[AuctionRecord::Currency],
        timeOfDay(r[AuctionRecord::BidTime]),
        r[AuctionRecord::Bidder],
    };
}

QString BidListColumns::amountOf(const QString& shown)
{
    // Undoes the prefix added by texts(): "$12.50" gives "12.50", and a text without the sign
    // comes back whole.
    return shown.startsWith(QLatin1Char('$')) ? shown.mid(1) : shown;
}

QString BidListColumns::timeOfDay(const QString& stored)
{
    const std::optional<QDateTime> when = GeneralDate::parse(stored);
    if (!when) {
        return stored;
    }
    return when->time().toString(QStringLiteral("HH:mm:ss"));
}

const QStringList& BidListColumns::imageFiles()
{
    static const QStringList files = {QStringLiteral("dead.ico"), QStringLiteral("live.ico"),
                                      QStringLiteral("queued.ico"), QStringLiteral("placed.ico")};
    return files;
}

int BidListColumns::imageOf(BidState state)
{
    // The number is the file's position in imageFiles() plus one, so Placed, 4, is "placed.ico".
    // Waiting leaves the switch and gets 3, "queued.ico".
    switch (state) {
    case BidState::OutbidEnded:
    case BidState::Lost:
        return 1;
    case BidState::Winnable:
        return 2;
    case BidState::Placed:
        return 4;
    case BidState::GroupWon:
        return 1;
    case BidState::Waiting:
        break;
    }
    return 3;
}

QString BidListColumns::toolTipOf(const BidListRow& row)
{
    QStringList lines;
    if (row.bidPlaced) {
        lines.append(QStringLiteral("The bid has been placed: no further bid goes out for this auction."));
    }
    // The two group lines exclude each other, and the GroupWon state goes first; the placed line
    // and the error are added independently of them.
    if (row.state == BidState::GroupWon) {
        lines.append(QStringLiteral("Not bid on: another auction of the group %1 was won.").arg(row.group));
    } else if (row.outcome == QLatin1String("won")) {
        lines.append(QStringLiteral("Won: this auction's group %1 wins no other.").arg(row.group));
    }
    if (!row.error.isEmpty()) {
        lines.append(row.error);
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<BidListColumns::Rgb> BidListColumns::colourOf(BidState state)
{
    switch (state) {
    case BidState::OutbidEnded:
        return Rgb{192, 192, 192};
    case BidState::Winnable:
        return Rgb{0, 0, 255};
    case BidState::Lost:
        return Rgb{255, 0, 0};
    // These three states have no colour of their own, and the caller gets no value.
    case BidState::GroupWon:
    case BidState::Placed:
    case BidState::Waiting:
        break;
    }
    return std::nullopt;
}

std::optional<BidListColumns::Rgb> BidListColumns::rowColourOf(const BidListRow& row)
{
    // Comes before the state, so a Lost row in a won group is green, not red.
    if (row.groupWon) {
        return Rgb{0, 128, 0};
    }
    return colourOf(row.state);
}

QString BidListColumns::groupHeader()
{
    return QStringLiteral("Group");
}

QString BidListColumns::groupText(const BidListRow& row)
{
    if (row.group.isEmpty()) {
        return {};
    }
    // Matches the winning auction itself; one with the outcome "group-won" shows the bare group
    // name.
    if (row.outcome == QLatin1String("won")) {
        return row.group + QStringLiteral(" (won)");
    }
    return row.group;
}
