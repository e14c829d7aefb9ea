#include "PlacementReport.h"

#include "core/Clock.h"

QString PlacementReport::stamp()
{
    return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void PlacementReport::started(const QString& itemNumber, QTextStream& out)
{
    out << stamp() << " placing the bid on item " << itemNumber << '\n';
    out.flush();
}

void PlacementReport::finished(const PlacementOutcome& outcome, QTextStream& out, QTextStream& err)
{
    const QString page = outcome.savedPage.isEmpty() ? QString() : QStringLiteral(" (page: %1)").arg(outcome.savedPage);
    if (outcome.result == PlacementOutcome::Result::Error) {
        // After the request went out the bid may stand although no answer came.
        const QString sent = outcome.requestSent
            ? QStringLiteral("; the bid request was sent, so the auction stays marked as bid on")
            : QStringLiteral("; no bid was sent");
        err << stamp() << " item " << outcome.itemNumber << ": " << outcome.resultText() << sent << page << '\n';
        err.flush();
        return;
    }
    out << stamp() << " item " << outcome.itemNumber << ": " << outcome.resultText() << page << '\n';
    out.flush();
}

QString PlacementReport::outbidQuestion(const QString& itemNumber)
{
    return QStringLiteral("Sorry Someone has been outbid you for itemnumber ") + itemNumber + QStringLiteral("!\n")
        + QStringLiteral("Do you want to reBid for this item?");
}

QStringList PlacementReport::instantBidMessages(const PlacementOutcome& outcome)
{
    QStringList messages;
    if (outcome.corrected) {
        messages.append(QStringLiteral("Sorry, Unable to place bid on itemnumber ") + outcome.itemNumber
                        + QStringLiteral("!\nTry increasing your bid amount.."));
    }
    if (outcome.cookies) {
        messages.append(QStringLiteral("Sorry Unable to place bid at this time for itemnumber ") + outcome.itemNumber
                        + QStringLiteral("!"));
    }
    return messages;
}
