#pragma once

#include "bidding/PlacementOutcome.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class BidEngine;

// The desktop side of bid placement: "Bid Now", and what the user is told
// about every placement: a line for the "Bids" page and an alert for each
// outcome, and the messages and re-bid questions where the answer calls for
// them. The placements run in the bidding engine on its own thread; this
// object only sends it requests and hears what it reports. It knows no page:
// the main window connects its signals.
class BidExecution : public QObject
{
    Q_OBJECT
public:
    explicit BidExecution(QObject* parent = nullptr);
    ~BidExecution() override;

    // Follows the engine's reports and sends it the bids asked for at once.
    void attach(BidEngine& engine);
    // The account's user ID as the account window holds it.
    void setUserIdSource(std::function<QString()> source) { m_userId = std::move(source); }

    // What the list showed for the row "Bid Now" was pressed on.
    struct Row {
        QString itemNumber;
        QString title;
        QString bidder;
    };
    // "Bid Now": asks, then has the engine place the bid with the maximum
    // stored in the auction file at that moment. An auction removed while the
    // question was open is not bid on (and the user is told).
    void bidNow(const Row& row);
    // executeBid: has the engine place the bid on the item at once; the
    // outcome is presented when it ends.
    bool executeBid(const QString& itemNumber);

    // Whether this program places the folder's due bids, as last reported.
    bool isPlacingDueBids() const { return m_placingDueBids; }

Q_SIGNALS:
    // The user chose to enter the auction again: remove it, show it on "MyBid".
    void reBidRequested(const QString& itemNumber);
    // A placement ended: the bid list is out of date.
    void bidListChanged();
    // While a bid asked for at once runs, "Bid Now" waits.
    void bidNowBusyChanged(bool busy);
    // While any placement runs.
    void busyChanged(bool busy);
    // A line about the latest placement, for the "Bids" page.
    void statusChanged(const QString& text);
    // An alert above the notification area.
    void alertRequested(const QString& text);
    // A lasting line in the window (who places the folder's bids).
    void noticeRequested(const QString& text);

private:
    void placementStarted(const QString& itemNumber, bool instant);
    void placementFinished(const PlacementOutcome& outcome);
    void placementRefused(const QString& itemNumber, const QString& reason);
    void placingDueBidsChanged(bool placing, const QString& holder);
    void groupNotice(const QString& itemNumber, const QString& text);
    void interruptedPlacementFound(const QString& itemNumber, const QString& text);
    void siteClockMeasured(qint64 offsetMs);
    void present(const PlacementOutcome& outcome);
    void updateBusy();

    BidEngine* m_engine = nullptr;
    std::function<QString()> m_userId;
    QSet<QString> m_placingNow; // placements asked for by Bid Now
    QSet<QString> m_running; // every placement under way
    bool m_placingDueBids = false;
    bool m_lockReported = false;
    bool m_clockOffTold = false; // this computer's clock being off was told
};
