#include "PlacementMessages.h"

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

QString PlacementMessages::correctedQuestion(const QString& itemNumber)
{
    return correctedText(itemNumber) + QLatin1Char('\n') + kReBid;
}

QString PlacementMessages::cookiesText(const QString& itemNumber)
{
    return QStringLiteral("Sorry Unable to place bid at this time for itemnumber ") + itemNumber + QStringLiteral("!");
}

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

QString PlacementMessages::alreadyPlacingText(const QString& itemNumber)
{
    return QStringLiteral("A bid on item %1 is being placed already.").arg(itemNumber);
}

QString PlacementMessages::notPlacingText(const QString& holder)
{
    return QStringLiteral("No bid will be placed from this window: ") + holder
        + QStringLiteral(" places this folder's bids.");
}
