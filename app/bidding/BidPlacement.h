#pragma once

#include "AuctionStore.h"
#include "ClaimBatch.h"
#include "PlacementOutcome.h"
#include "PlacementRecord.h"
#include "SiteClock.h"
#include "browser/BrowserSession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

// One bid placement, start to end, without blocking. Ahead of the moment it
// does what can be done ahead: reads the stored account, refreshes the
// item's data from its page (no form is touched), opens a browser session of
// its own, fetches the sign-in host's MakeBid address, has the site's clock
// measured and opens the connection for the bid request. The sign-in form
// (its return address is the bid request) then leaves early by the round
// trip it takes, so that the bid request reaches the site when the site's
// clock shows the bid time. Just before the form goes out the auction is
// read again and marked "BidPlaced" in one change: a removed or re-entered
// auction, or one whose end has passed on the site's clock, gets no request,
// and the maximum bid sent is the one stored at that moment.
// A sign-in that provably never led to the bid request (no connection, or
// an answer without the redirect to the bid) takes the mark back and, unless
// the site refused the sign-in, is tried again at once, at most twice. The
// page finally shown is read for the known texts and kept under bids/. Every
// step has a time limit; an error ends the placement with a reason naming
// the step. The object deletes itself after finished().
class BidPlacement : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultStepTimeoutMs = 60000;
    // The first sign-in and the two more it may get when it never reached the site.
    static constexpr int MaxAttempts = 3;

    enum class Kind {
        Scheduled, // the due check's bid: once, at its bid time, with the stored maximum
        Now, // "Bid Now": at once, with the stored maximum without its display "$"
    };

    // For a scheduled bid, bidTime is the "BidTime" text the due check saw:
    // an auction whose bid time has changed since is a new entry, not this one.
    BidPlacement(const QString& itemNumber, Kind kind, const QString& bidTime = {}, QObject* parent = nullptr);
    ~BidPlacement() override;

    void setStepTimeoutMs(int ms) { m_stepTimeoutMs = ms; }
    // Claims go through batch, with those of other placements at the same
    // moment; without one, each is written on its own.
    void setClaimBatch(ClaimBatch* batch) { m_claimBatch = batch; }
    // The site's clock the bid is timed by; without one (or with the setting
    // off) this computer's clock.
    void setSiteClock(SiteClock* clock) { m_siteClock = clock; }
    const QString& itemNumber() const { return m_itemNumber; }
    Kind kind() const { return m_kind; }
    // The request that can carry the bid is out (or on its way).
    bool hasSent() const { return m_sending; }

    // Starts the placement; finished() follows, later, exactly once.
    void start();
    // Ends the placement now, with reason, unless its request is on its way
    // (that one runs to its answer or its time limit); true when it ended.
    bool stopUnlessSent(const QString& reason);

Q_SIGNALS:
    // The bid request is about to go out: the auction has been marked.
    void requestSending(const QString& itemNumber);
    void finished(const PlacementOutcome& outcome);

private:
    void accountLoaded(const QString& userId, const QString& password);
    void readItem();
    void itemRead(const QString& pageAmount, const QString& title, const QString& rawEnd);
    void attempt();
    void openSignInPage();
    bool retryAhead(const QString& step, const QString& reason, void (BidPlacement::*again)());
    void firstPageShown(const BrowserPage& page);
    qint64 postDelayMs() const;
    void planPost();
    void openAhead();
    void claim();
    void claimed(const AuctionStore::Claim& claim);
    void sendPost();
    void signInAnswered(const BrowserPage& page);
    void notSent(const BrowserPage& page);
    void resultShown(const BrowserPage& page);
    void fail(const QString& step, const QString& reason);
    void failWith(const QString& error);
    void end();

    QString m_itemNumber;
    Kind m_kind;
    QString m_bidTime;
    int m_stepTimeoutMs = DefaultStepTimeoutMs;
    QString m_userId;
    QString m_password;
    QString m_pageAmount;
    QString m_title;
    QString m_rawEnd;
    QString m_claimedBidTime;
    QString m_claimedClose;
    int m_attempt = 0;
    int m_prepareRetries = 0;
    bool m_sending = false;
    QPointer<ClaimBatch> m_claimBatch;
    QPointer<SiteClock> m_siteClock;
    qint64 m_roundTripMs = -1;
    qint64 m_postAtMs = 0;
    bool m_claimHeld = false; // marked, the post not sent yet
    std::unique_ptr<BrowserSession> m_session;
    std::unique_ptr<PlacementRecord::ItemLock> m_itemLock;
    PlacementOutcome m_outcome;
    bool m_ended = false;
};
