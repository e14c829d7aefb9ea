#pragma once

#include "PlacementOutcome.h"
#include "browser/BrowserSession.h"

#include <QObject>
#include <QString>

#include <memory>

// One bid placement, start to end, without blocking: reads the stored
// account, refreshes the item's data from its page (no form is touched),
// opens a browser session of its own, fetches the sign-in host's MakeBid
// address, marks the auction "BidPlaced" in the auction file and then posts
// the sign-in form whose return address is the bid request, reads the page
// finally shown for the known texts, keeps that page under bids/ and closes
// the session. Every step has a time limit; an error ends the placement with
// a reason naming the step. The object deletes itself after finished().
class BidPlacement : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultStepTimeoutMs = 60000;

    BidPlacement(const QString& itemNumber, const QString& maxBid, QObject* parent = nullptr);
    ~BidPlacement() override;

    void setStepTimeoutMs(int ms) { m_stepTimeoutMs = ms; }
    const QString& itemNumber() const { return m_itemNumber; }

    // Starts the placement; finished() follows, later, exactly once.
    void start();

Q_SIGNALS:
    // The bid request is about to go out: the auction has been marked.
    void requestSending(const QString& itemNumber);
    void finished(const PlacementOutcome& outcome);

private:
    void accountLoaded(const QString& userId, const QString& password);
    void itemRead(const QString& pageAmount, const QString& title, const QString& rawEnd);
    void firstPageShown(const BrowserPage& page);
    void resultShown(const BrowserPage& page);
    void fail(const QString& step, const QString& reason);
    void end();

    QString m_itemNumber;
    QString m_maxBid;
    int m_stepTimeoutMs = DefaultStepTimeoutMs;
    QString m_userId;
    QString m_password;
    QString m_pageAmount;
    QString m_title;
    QString m_rawEnd;
    std::unique_ptr<BrowserSession> m_session;
    PlacementOutcome m_outcome;
    bool m_ended = false;
};
