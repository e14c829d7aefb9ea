/*
 * Words the progress and the result of bid placements for the command line. Each report line
 * begins with stamp and is flushed at once, so that it shows without delay when the output is a
 * pipe or a file. The order of the tests in finished decides which stream and which wording an
 * outcome gets.
 */
#include "PlacementReport.h"

#include "bidding/PlacementMessages.h"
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
    // The suffix for the result line: a saved page p.html and a clock note n give " (page:
    // p.html); n", and the note alone gives "; n".
    QString page = outcome.savedPage.isEmpty() ? QString() : QStringLiteral(" (page: %1)").arg(outcome.savedPage);
    if (!outcome.clockNote.isEmpty()) {
        page += QStringLiteral("; ") + outcome.clockNote;
    }
    // Tested before the result, since such an outcome carries an error text and yet belongs on
    // out.
    if (outcome.groupWon) {
        // Its group's win has been told: this is no failure.
        out << stamp() << " item " << outcome.itemNumber << ": not bid on: " << outcome.error << '\n';
        out.flush();
        return;
    }
    if (outcome.result == PlacementOutcome::Result::Error) {
        // After the request went out the bid may stand although no answer came.
        const QString sent = outcome.requestSent
            ? QStringLiteral("; the bid request was sent, so the auction stays marked as bid on")
            : QStringLiteral("; no bid was sent");
        err << stamp() << " item " << outcome.itemNumber << ": " << outcome.resultText() << sent << page << '\n';
        err.flush();
        return;
    }
    if (outcome.result == PlacementOutcome::Result::Unknown) {
        err << stamp() << " item " << outcome.itemNumber << ": unknown: " << PlacementMessages::unknownText(outcome)
            << '\n';
        err.flush();
        return;
    }
    out << stamp() << " item " << outcome.itemNumber << ": " << outcome.resultText() << page << '\n';
    out.flush();
}

QString PlacementReport::outbidQuestion(const QString& itemNumber)
{
    return PlacementMessages::outbidQuestion(itemNumber);
}

QStringList PlacementReport::instantBidMessages(const PlacementOutcome& outcome)
{
    // Both texts can apply to one page; the correction then comes first.
    QStringList messages;
    if (outcome.corrected) {
        messages.append(PlacementMessages::correctedText(outcome.itemNumber));
    }
    if (outcome.cookies) {
        messages.append(PlacementMessages::cookiesText(outcome.itemNumber));
    }
    return messages;
}
