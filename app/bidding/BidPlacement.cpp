#include "BidPlacement.h"

#include "AuctionStore.h"
#include "BidRequest.h"
#include "BidServices.h"
#include "PlacementRecord.h"
#include "capture/ItemFetch.h"
#include "core/Account.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/ServiceAddress.h"
#include "core/TraceLog.h"

#include <QTimer>
#include <QUrl>

#include <limits>

namespace
{
// The clock estimate a scheduled bid needs: measured in the last minute.
constexpr qint64 kBidClockAgeMs = 60 * 1000;
// One for a bid asked for at once: the last ten minutes will do.
constexpr qint64 kNowClockAgeMs = 10 * 60 * 1000;
// A step ahead of the moment that fails is tried again this often, after
// this long, while this much time is left before the post.
constexpr int kPrepareRetries = 5;
constexpr qint64 kPrepareRetryMs = 2000;
constexpr qint64 kPrepareRetryMarginMs = 3000;
// The connection for the bid request opens this long before the post.
constexpr qint64 kOpenAheadMs = 3000;
// The auction is read and marked this long before the post: time for the
// file's flush, and little for anything to change in between.
constexpr qint64 kClaimAheadMs = 300;

// The maximum as it goes out: a bid asked for at once never carries the "$"
// the list shows; a scheduled bid sends the stored text unchanged.
QString amountToSend(const QString& stored, BidPlacement::Kind kind)
{
    if (kind == BidPlacement::Kind::Now && stored.startsWith(QLatin1Char('$'))) {
        return stored.mid(1);
    }
    return stored;
}
} // namespace

BidPlacement::BidPlacement(const QString& itemNumber, Kind kind, const QString& bidTime, QObject* parent)
    : QObject(parent)
    , m_itemNumber(itemNumber)
    , m_kind(kind)
    , m_bidTime(bidTime)
{
    m_outcome.itemNumber = itemNumber;
    m_outcome.instant = kind == Kind::Now;
}

BidPlacement::~BidPlacement() = default;

void BidPlacement::start()
{
    traceLog(QStringLiteral("Executing Bid for itemNum ") + m_itemNumber);
    // Another program (the desktop or bidlark-cli) may be placing this very auction.
    m_itemLock = std::make_unique<PlacementRecord::ItemLock>(m_itemNumber);
    if (!m_itemLock->isHeld()) {
        QTimer::singleShot(0, this, [this] {
            fail(QStringLiteral("starting"), QStringLiteral("another program is placing a bid on this item"));
        });
        return;
    }
    try {
        Account::load(this, [this](const Account::LoadResult& loaded) {
            accountLoaded(loaded.account.userId, loaded.account.password);
        });
    } catch (const AppError& error) {
        // The continuation never runs after a raise: end on the next turn of the loop.
        const QString reason = error.description();
        QTimer::singleShot(0, this, [this, reason] { fail(QStringLiteral("reading the account"), reason); });
    }
}

bool BidPlacement::stopUnlessSent(const QString& reason)
{
    if (m_ended || m_sending) {
        return false;
    }
    if (m_claimBatch) {
        m_claimBatch->cancel(this);
    }
    if (m_claimHeld) {
        // Marked for a post that will not go: the mark goes too.
        m_claimHeld = false;
        AuctionStore::releaseClaim(m_itemNumber, m_claimedBidTime);
    }
    // The session's navigations go with it and never call back.
    m_session.reset();
    failWith(reason);
    return true;
}

void BidPlacement::accountLoaded(const QString& userId, const QString& password)
{
    if (userId.isEmpty() || password.isEmpty()) {
        fail(QStringLiteral("reading the account"),
             QStringLiteral("no eBay account is stored (enter it in the account window, or bidlark-cli account set)"));
        return;
    }
    m_userId = userId;
    m_password = password;
    readItem();
}

void BidPlacement::readItem()
{
    ItemFetch::Options options;
    options.limits.totalTimeoutMs = m_stepTimeoutMs;
    options.limits.connectTimeoutMs = qMin(options.limits.connectTimeoutMs, m_stepTimeoutMs);
    const bool started = ItemFetch::fetch(
        m_itemNumber, this,
        [this](const ItemFetchResult& result) {
            if (!result.ok()) {
                const QString reason = !result.downloadFailure.isEmpty()
                    ? result.downloadFailure
                    : (result.error ? result.error->description() : QString());
                if (!retryAhead(QStringLiteral("reading the item page"), reason, &BidPlacement::readItem)) {
                    fail(QStringLiteral("reading the item page"), reason);
                }
                return;
            }
            itemRead(result.item->pageAmount, result.item->title, result.item->endsRaw);
        },
        options);
    if (!started) {
        QTimer::singleShot(0, this,
                           [this] { fail(QStringLiteral("reading the item page"), QStringLiteral("no item number")); });
    }
}

void BidPlacement::itemRead(const QString& pageAmount, const QString& title, const QString& rawEnd)
{
    m_pageAmount = pageAmount;
    m_title = title;
    m_rawEnd = rawEnd;
    attempt();
}

void BidPlacement::attempt()
{
    ++m_attempt;
    m_outcome.attempts = m_attempt;
    openSignInPage();
}

bool BidPlacement::retryAhead(const QString& step, const QString& reason, void (BidPlacement::*again)())
{
    // Ahead of the moment a step that failed is tried again while there is
    // time for it; at the moment there is none.
    if (m_kind != Kind::Scheduled || m_prepareRetries >= kPrepareRetries
        || postDelayMs() < kPrepareRetryMs + kPrepareRetryMarginMs) {
        return false;
    }
    ++m_prepareRetries;
    traceLog(QStringLiteral("Bid on item %1: %2 failed (%3); trying again in %4 s")
                 .arg(m_itemNumber, step, reason)
                 .arg(kPrepareRetryMs / 1000));
    QTimer::singleShot(int(kPrepareRetryMs), this, again);
    return true;
}

void BidPlacement::openSignInPage()
{
    BidRequest::Inputs in;
    in.signInBase = BidServices::signInBase();
    in.itemNumber = m_itemNumber;
    in.pageAmount = m_pageAmount;
    // Each attempt in a session of its own, as a fresh browser window would.
    m_session = BrowserSession::create();
    m_session->navigate(BidRequest::firstAddress(in), QByteArray(), {}, m_stepTimeoutMs, this,
                        [this](const BrowserPage& page) { firstPageShown(page); });
    traceLog(QStringLiteral("Navigated to site one"));
}

void BidPlacement::firstPageShown(const BrowserPage& page)
{
    if (!page.ok()) {
        if (!retryAhead(QStringLiteral("opening the sign-in page"), page.reason(), &BidPlacement::openSignInPage)) {
            fail(QStringLiteral("opening the sign-in page"), page.reason());
        }
        return;
    }
    m_roundTripMs = page.roundTripMs;
    if (!m_siteClock || !SiteClock::isEnabled()) {
        m_outcome.clockNote = m_siteClock
            ? QStringLiteral("timed by this computer's clock (the setting SiteClock is off)")
            : QStringLiteral("timed by this computer's clock");
        planPost();
        return;
    }
    // The site's clock, fresh for this bid; measured within what time is left
    // (a bid asked for at once only needs it to tell whether the end has passed).
    const qint64 post = postDelayMs();
    const qint64 deadline
        = QDateTime::currentMSecsSinceEpoch() + (m_kind == Kind::Now ? 1200 : (post > 4000 ? post - 1000 : 3000));
    m_siteClock->ensureFresh(m_kind == Kind::Now ? kNowClockAgeMs : kBidClockAgeMs, deadline, this, [this] {
        if (!m_siteClock->isKnown()) {
            m_outcome.clockNote
                = QStringLiteral("timed by this computer's clock: the site's clock could not be read (%1)")
                      .arg(m_siteClock->failure());
        }
        planPost();
    });
}

qint64 BidPlacement::postDelayMs() const
{
    if (m_kind == Kind::Now) {
        return 0;
    }
    const std::optional<QDateTime> moment = GeneralDate::parse(m_bidTime);
    if (!moment) {
        return 0;
    }
    // The bid request is to reach the site when its clock shows the moment:
    // it leaves the send offset before that, and the sign-in post that leads
    // to it a round trip earlier still.
    const qint64 sendOffset = m_siteClock && SiteClock::isEnabled() ? m_siteClock->sendOffsetMs() : 0;
    const qint64 roundTrip
        = m_roundTripMs >= 0 ? m_roundTripMs : (m_siteClock ? m_siteClock->estimate().roundTripMs() : 0);
    return Clock::now().msecsTo(*moment) - sendOffset - roundTrip;
}

void BidPlacement::planPost()
{
    const qint64 post = postDelayMs();
    m_outcome.plannedPostDelayMs = post;
    // The connection for the bid request is opened ahead; the auction is read
    // and marked just before the post, which leaves at its time.
    const auto at = [this](qint64 delay, void (BidPlacement::*step)()) {
        const qint64 wait = qBound(qint64(0), delay, qint64(std::numeric_limits<int>::max()));
        QTimer::singleShot(int(wait), Qt::PreciseTimer, this, step);
    };
    at(post - kOpenAheadMs, &BidPlacement::openAhead);
    at(post - kClaimAheadMs, &BidPlacement::claim);
    m_postAtMs = QDateTime::currentMSecsSinceEpoch() + qMax<qint64>(0, post);
}

void BidPlacement::openAhead()
{
    if (m_session && !m_ended) {
        m_session->openConnectionAhead(QUrl(ServiceAddress::trimmedBase(BidServices::bidBase()) + QLatin1Char('/')));
    }
}

void BidPlacement::claim()
{
    if (m_ended) {
        return;
    }
    // Read again and marked in one change, just before the request goes out,
    // so that no restart or second scheduler can ever send it again, and a
    // removed, re-entered or ended auction gets nothing. The "sending" line
    // goes first.
    m_outcome.requestTime = Clock::now();
    const QString expected = m_kind == Kind::Scheduled ? m_bidTime : QString();
    const QDateTime siteNow = m_siteClock && SiteClock::isEnabled() ? m_siteClock->siteNow() : Clock::now();
    if (m_claimBatch) {
        m_claimBatch->claim(m_itemNumber, expected, m_outcome.requestTime, siteNow, this,
                            [this](const AuctionStore::Claim& claim) { claimed(claim); });
        return;
    }
    PlacementRecord::appendSending(m_itemNumber, m_outcome.requestTime);
    claimed(AuctionStore::claimForBid(m_itemNumber, expected, siteNow));
}

void BidPlacement::claimed(const AuctionStore::Claim& claim)
{
    if (m_ended) {
        // Ended meanwhile: its mark would stand for a bid never sent.
        if (claim.outcome == AuctionStore::Claim::Outcome::Claimed) {
            AuctionStore::releaseClaim(m_itemNumber, claim.bidTime);
        }
        return;
    }
    using Claimed = AuctionStore::Claim::Outcome;
    switch (claim.outcome) {
    case Claimed::Removed:
        failWith(QStringLiteral("removed before the bid was sent"));
        return;
    case Claimed::Ended:
        failWith(QStringLiteral("too late: the auction had ended"));
        return;
    case Claimed::AlreadyPlaced:
        failWith(QStringLiteral("the bid had been placed already (the auction is marked as bid on)"));
        return;
    case Claimed::WriteFailed:
        fail(QStringLiteral("marking the auction as bid on"), claim.reason + QStringLiteral(" (the bid was not sent)"));
        return;
    case Claimed::GroupWon:
    case Claimed::GroupPending:
        m_outcome.groupHeld = true;
        m_outcome.groupWon = claim.outcome == Claimed::GroupWon;
        failWith(claim.reason);
        return;
    case Claimed::Claimed:
        break;
    }
    m_claimedBidTime = claim.bidTime;
    m_claimedClose = claim.close;
    m_claimHeld = true;
    m_outcome.maxBid = amountToSend(claim.maxBid, m_kind);
    const qint64 wait = m_postAtMs - QDateTime::currentMSecsSinceEpoch();
    QTimer::singleShot(int(qMax<qint64>(0, wait)), Qt::PreciseTimer, this, &BidPlacement::sendPost);
}

void BidPlacement::sendPost()
{
    if (m_ended || !m_claimHeld) {
        return;
    }
    m_claimHeld = false;
    BidRequest::Inputs in;
    in.itemNumber = m_itemNumber;
    in.maxBid = m_outcome.maxBid;
    in.userId = m_userId;
    in.password = m_password;
    in.pageAmount = m_pageAmount;
    in.title = m_title;
    in.rawEnd = m_rawEnd;
    in.token = BidServices::bidKeyToken();
    in.signInBase = BidServices::signInBase();
    in.bidBase = BidServices::bidBase();

    m_sending = true;
    m_outcome.postSentAtMs = QDateTime::currentMSecsSinceEpoch();
    Q_EMIT requestSending(m_itemNumber);
    // The bid request is the sign-in's redirect: written once at most.
    m_session->navigateRedirectOnce(BidRequest::signInPostAddress(in), BidRequest::signInBody(in),
                                    BidRequest::signInHeaders(), m_stepTimeoutMs, this,
                                    [this](const BrowserPage& result) { signInAnswered(result); });
    traceLog(QStringLiteral("Navigated to site 2"));
}

void BidPlacement::signInAnswered(const BrowserPage& page)
{
    traceLog(QStringLiteral("Returing results from bidding"));
    // The bid request is the redirect an accepted sign-in answers with:
    // without one followed, it never left this computer.
    if (page.redirects == 0) {
        notSent(page);
        return;
    }
    m_outcome.requestSent = true;
    resultShown(page);
}

void BidPlacement::notSent(const BrowserPage& page)
{
    m_sending = false;
    const AuctionStore::Result released = AuctionStore::releaseClaim(m_itemNumber, m_claimedBidTime);
    const bool stillMarked = released.outcome == AuctionStore::Outcome::WriteFailed;
    QString error;
    bool worthRetrying = false;
    if (page.ok() && page.status < 400) {
        // An answer without the redirect: the site kept us at its sign-in.
        m_outcome.signInRefused = true;
        m_outcome.savedPage = PlacementRecord::savePage(m_itemNumber, m_outcome.requestTime, page.markup, m_password);
        error = QStringLiteral("the site refused the sign-in: check the account on the General tab");
    } else if (page.ok()) {
        error = QStringLiteral("the site answered the sign-in with HTTP status %1; the bid was not sent")
                    .arg(page.status);
        worthRetrying = page.status >= 500;
    } else {
        error = QStringLiteral("the sign-in could not reach the site (%1); the bid was not sent").arg(page.reason());
        worthRetrying = true;
    }
    if (stillMarked) {
        error += QStringLiteral("; the auction stays marked as bid on, as its mark could not be taken back: ")
            + released.reason;
        worthRetrying = false;
    }
    if (worthRetrying && !AuctionStore::hasEnded(m_claimedClose, Clock::now()) && m_attempt < MaxAttempts) {
        // This attempt's "sending" line gets its answer before the next one.
        PlacementOutcome tried = m_outcome;
        tried.result = PlacementOutcome::Result::Error;
        tried.error = error + QStringLiteral(" (trying again)");
        PlacementRecord::append(tried);
        traceLog(QStringLiteral("Bid on item ") + m_itemNumber + QStringLiteral(": ") + tried.error);
        // The session that called here goes once its navigation has returned.
        QTimer::singleShot(0, this, [this] { attempt(); });
        return;
    }
    failWith(error);
}

void BidPlacement::resultShown(const BrowserPage& page)
{
    if (!page.ok()) {
        fail(QStringLiteral("sending the bid"), page.reason());
        return;
    }
    const QString& markup = page.markup;
    m_outcome.outbid = markup.contains(QLatin1String("OutbidForm"));
    m_outcome.corrected = markup.contains(QLatin1String(" corrected before "));
    m_outcome.cookies = markup.contains(QLatin1String("rejecting cookies"));
    const QString accepted = BidServices::acceptedText();
    m_outcome.accepted = !accepted.isEmpty() && markup.contains(accepted);
    m_outcome.savedPage = PlacementRecord::savePage(m_itemNumber, m_outcome.requestTime, markup, m_password);
    using Result = PlacementOutcome::Result;
    if (page.status >= 400) {
        m_outcome.result = Result::Error;
        m_outcome.error = QStringLiteral("sending the bid: HTTP status %1").arg(page.status);
    } else if (m_outcome.outbid) {
        m_outcome.result = Result::Outbid;
    } else if (m_outcome.corrected) {
        m_outcome.result = Result::Corrected;
    } else if (m_outcome.cookies) {
        m_outcome.result = Result::Cookies;
    } else if (m_outcome.accepted) {
        m_outcome.result = Result::Accepted;
    } else {
        m_outcome.result = Result::Unknown;
    }
    end();
}

void BidPlacement::fail(const QString& step, const QString& reason)
{
    failWith(step + QStringLiteral(": ") + reason);
}

void BidPlacement::failWith(const QString& error)
{
    m_outcome.result = PlacementOutcome::Result::Error;
    m_outcome.error = error;
    traceLog(QStringLiteral("Bid on item ") + m_itemNumber + QStringLiteral(" failed: ") + m_outcome.error);
    end();
}

void BidPlacement::end()
{
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_sending = false;
    // The session goes with this object, after the navigation that called
    // here has returned.
    if (!m_outcome.requestTime.isValid()) {
        m_outcome.requestTime = Clock::now();
    }
    PlacementRecord::append(m_outcome);
    m_password.clear();
    Q_EMIT finished(m_outcome);
    deleteLater();
}
