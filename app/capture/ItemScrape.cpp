#include "ItemScrape.h"

#include "AuctionEnd.h"
#include "ItemPageAddress.h"
#include "TextCut.h"

using namespace TextCut;

namespace
{
constexpr Qt::CaseSensitivity kExact = Qt::CaseSensitive;
constexpr Qt::CaseSensitivity kAnyCase = Qt::CaseInsensitive;

// Page markup may break a text over lines or indent it; what is kept must be
// one line (a stored value cannot hold a line break), so every run of
// whitespace becomes one blank and the ends are trimmed.
QString oneLine(const QString& text)
{
    return text.simplified();
}

void cutEnd(const QString& page, ItemPageCuts& cuts)
{
    const EndTextCut end = cutEndText(page);
    cuts.endsRaw = end.endsRaw;
    cuts.dateText = end.dateText;
    cuts.timeText = end.timeText;
    cuts.zone = end.zone;
}

// The amount in the maximum-bid form: after the first "$" past "maxbid",
// up to "</B>" and any tag before it.
QString cutPageAmount(const QString& page)
{
    const QString form = Tail(page, QStringLiteral("Your maximum bid:"), 18, kAnyCase);
    const QString field = Tail(form, QStringLiteral("maxbid"), 11, kAnyCase);
    QString amount = Head(Tail(field, QStringLiteral("$"), 1, kAnyCase), QStringLiteral("</B>"), kAnyCase);
    if (amount.contains(QLatin1Char('<'))) {
        amount = Head(amount, QStringLiteral("<"), kExact);
    }
    return oneLine(amount);
}

// The current bid runs from the blank before the "$" after "US" to "<font";
// the "$" stays.
QString cutCurrentBid(const QString& page)
{
    QString bid = Head(Tail(page, QStringLiteral("US $"), 2, kAnyCase), QStringLiteral("<font"), kAnyCase);
    if (bid.contains(QLatin1Char('<'))) {
        bid = Head(bid, QStringLiteral("<"), kExact);
    }
    return oneLine(bid);
}

// The high bidder is the text of the link after "ReturnUserEmail", searched
// in the bid history up to its first "userid".
QString cutBidder(const QString& page)
{
    const QString history = Tail(page, QStringLiteral("History:"), 1, kAnyCase);
    if (!page.contains(QLatin1String("High bidder:"), kAnyCase)) {
        return QStringLiteral("N/A");
    }
    const qsizetype userId = history.indexOf(QLatin1String("userid"), 0, kAnyCase) + 1;
    const QString link = Tail(history.left(userId), QStringLiteral("ReturnUserEmail"), 2, kAnyCase);
    return oneLine(Tail(Head(link, QStringLiteral("</"), kAnyCase), QStringLiteral(">"), 1, kAnyCase));
}

// The item title starts after ") - " in the page title.
QString cutTitle(const QString& page)
{
    return oneLine(Head(Tail(page, QStringLiteral(")"), 3, kExact), QStringLiteral("</title>"), kExact));
}
} // namespace

EndTextCut cutEndText(const QString& text)
{
    const QString beforeParenthesis = Head(text, QStringLiteral(")"), kExact);
    const QString end = oneLine(Tail(beforeParenthesis, QStringLiteral("Ends"), 4, kExact));
    const qsizetype firstBlank = end.indexOf(QLatin1Char(' ')) + 1;
    const qsizetype secondBlank = end.indexOf(QLatin1Char(' '), firstBlank) + 1;
    if (firstBlank == 0 || secondBlank == 0) {
        raiseInvalidCall();
    }
    EndTextCut cut;
    cut.endsRaw = end;
    cut.dateText = end.left(firstBlank - 1);
    cut.timeText = end.mid(firstBlank - 1, secondBlank - firstBlank);
    cut.zone = end.mid(secondBlank);
    return cut;
}

ItemPageCuts cutItemPage(const QString& page)
{
    ItemPageCuts cuts;
    cutEnd(page, cuts);
    cuts.pageAmount = cutPageAmount(page);
    cuts.currentBid = cutCurrentBid(page);
    cuts.bidder = cutBidder(page);
    cuts.title = cutTitle(page);
    return cuts;
}

ItemData scrapeItemPage(const QString& page, const QString& itemNumber, const QString& serviceBase)
{
    const ItemPageCuts cuts = cutItemPage(page);
    ItemData item;
    item.ends = auctionEndToLocal(cuts.dateText, cuts.timeText, cuts.zone);
    item.title = cuts.title;
    item.currentBid = cuts.currentBid;
    item.bidder = cuts.bidder;
    item.pageAmount = cuts.pageAmount;
    item.endsRaw = cuts.endsRaw;
    item.url = ItemPageAddress::bidUrl(serviceBase, itemNumber);
    return item;
}
