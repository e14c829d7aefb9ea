/*
 * Builds the English sentences told about a bid placement, from an item number or from a whole
 * PlacementOutcome. None of the functions keeps state or changes its input. Where two texts share
 * wording, one is built on the other: the question after a correction extends the correction text,
 * and the summary with the clock extends the one without it. Texts about an error depend on
 * whether the request had gone out, because from then on the bid may stand.
 */
#include "PlacementMessages.h"

#include <QFileInfo>

namespace
{
const QString kReBid = QStringLiteral("Do you want to reBid for this item?");
} // namespace

QString PlacementMessages::outbidQuestion(const QString& itemNumber)
{
    return QStringLiteral("Sorry Someone has been outbid you for itemnumber ") + itemNumber + QStringLiteral("!\n")
        + kReBid;
}

QString PlacementMessages::correctedText(const QString& itemNumber)
{
    return QStringLiteral("Sorry, Unable to place bid on itemnumber ") + itemNumber
        + QStringLiteral("!\nTry increasing your bid amount..");
}

// Adds the question on a line of its own, so what is traced stays word for word the beginning of
// what is asked.
QString PlacementMessages::correctedQuestion(const QString& itemNumber)
{
    return correctedText(itemNumber) + QLatin1Char('\n') + kReBid;
}

QString PlacementMessages::cookiesText(const QString& itemNumber)
{
    return QStringLiteral("Sorry Unable to place bid at this time for itemnumber ") + itemNumber + QStringLiteral("!");
}

// The result is not looked at here, so the caller must pass an outcome that ended on an error.
QString PlacementMessages::errorText(const PlacementOutcome& outcome)
{
    if (outcome.requestSent) {
        // The request went out: the bid may stand although no answer came.
        return QStringLiteral("The bid on item %1 was sent, but its answer could not be read: %2\n"
                              "The auction stays marked as bid on; check it on its page.")
            .arg(outcome.itemNumber, outcome.error);
    }
    return QStringLiteral("The bid on item %1 could not be placed: %2").arg(outcome.itemNumber, outcome.error);
}

QString PlacementMessages::acceptedText(const PlacementOutcome& outcome)
{
    return QStringLiteral("Your bid of %1 on item %2 was accepted.").arg(outcome.maxBid, outcome.itemNumber);
}

QString PlacementMessages::unknownText(const PlacementOutcome& outcome)
{
    const QString page = outcome.savedPage.isEmpty()
        ? QStringLiteral("it could not be kept")
        : QStringLiteral("its page is kept as bids/") + QFileInfo(outcome.savedPage).fileName();
    return QStringLiteral("The bid on item %1 was sent, but the site's answer was not recognised; %2. "
                          "Check the auction on its page.")
        .arg(outcome.itemNumber, page);
}

QString PlacementMessages::summaryText(const PlacementOutcome& outcome)
{
    const QString text = summaryOf(outcome);
    // The note concerns the moment the request left, so it is dropped when none was sent.
    return outcome.clockNote.isEmpty() || !outcome.requestSent
        ? text
        : text + QStringLiteral(" (") + outcome.clockNote + QLatin1Char(')');
}

QString PlacementMessages::summaryOf(const PlacementOutcome& outcome)
{
    const QString item = outcome.itemNumber;
    using Result = PlacementOutcome::Result;
    // There is no default branch, so a compiler can warn when a new result is added without a
    // text. Error leaves the switch for the return below, which tells a sent request from one that
    // never went out.
    switch (outcome.result) {
    case Result::Accepted:
        return acceptedText(outcome);
    case Result::Outbid:
        return QStringLiteral("Item %1: outbid; the bid of %2 was not enough.").arg(item, outcome.maxBid);
    case Result::Corrected:
        return QStringLiteral("Item %1: the site asks for a higher bid.").arg(item);
    case Result::Cookies:
        return QStringLiteral("Item %1: the site refused the bid (cookies).").arg(item);
    case Result::Unknown:
        return QStringLiteral("Item %1: the bid was sent; the site's answer was not recognised.").arg(item);
    case Result::Error:
        break;
    }
    return outcome.requestSent ? QStringLiteral("Item %1: the bid was sent, but: %2").arg(item, outcome.error)
                               : QStringLiteral("Item %1: no bid placed: %2").arg(item, outcome.error);
}

QString PlacementMessages::interruptedPlacedText(const QString& itemNumber)
{
    return QStringLiteral("The bid on item %1 was placed: the program stopped while sending it, and the item's "
                          "page shows your account as the high bidder.")
        .arg(itemNumber);
}

QString PlacementMessages::interruptedUnknownText(const QString& itemNumber, const QString& why)
{
    QString text = QStringLiteral("The bid on item %1 may not have been placed: the program stopped while sending it.")
                       .arg(itemNumber);
    // An empty why means there is no read failure to report, as when the page was read but did not
    // show the account as high bidder.
    if (!why.isEmpty()) {
        text += QStringLiteral(" (Its page could not be read: %1.)").arg(why);
    }
    return text + QStringLiteral(" Check the auction on its page.");
}

QString PlacementMessages::alreadyPlacingText(const QString& itemNumber)
{
    return QStringLiteral("A bid on item %1 is being placed already.").arg(itemNumber);
}

QString PlacementMessages::notPlacingText(const QString& holder)
{
    return QStringLiteral("No bid will be placed from this window: ") + holder
        + QStringLiteral(" places this folder's bids.");
}

QString PlacementMessages::clockOffText(qint64 offsetMs)
{
    // offsetMs is what must be added to this clock to get the site's, so a positive value means
    // this computer runs behind: 2500 gives "2.5 s behind", -3000 gives "3.0 s ahead of".
    return QStringLiteral("This computer's clock is %1 s %2 the auction site's clock; bids are timed by the site's "
                          "clock.")
        .arg(QString::number(qAbs(offsetMs) / 1000.0, 'f', 1),
             offsetMs > 0 ? QStringLiteral("behind") : QStringLiteral("ahead of"));
}

QString PlacementMessages::nowPlacingText()
{
    return QStringLiteral("This window places the folder's bids now.");
}
