#include "BidPlacement.h"

#include "AuctionStore.h"
#include "BidRequest.h"
#include "BidServices.h"
#include "PlacementRecord.h"
#include "capture/ItemFetch.h"
#include "core/Account.h"
#include "core/Clock.h"
#include "core/TraceLog.h"

#include <QTimer>

BidPlacement::BidPlacement(const QString& itemNumber, const QString& maxBid, QObject* parent)
    : QObject(parent)
    , m_itemNumber(itemNumber)
    , m_maxBid(maxBid)
{
    m_outcome.itemNumber = itemNumber;
}

BidPlacement::~BidPlacement() = default;

void BidPlacement::start()
{
    traceLog(QStringLiteral("Executing Bid for itemNum ") + m_itemNumber);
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

void BidPlacement::accountLoaded(const QString& userId, const QString& password)
{
    if (userId.isEmpty() || password.isEmpty()) {
        fail(QStringLiteral("reading the account"),
             QStringLiteral("no eBay account is stored (enter it in the account window, or bidlark-cli account set)"));
        return;
    }
    m_userId = userId;
    m_password = password;
    ItemFetch::Options options;
    options.limits.totalTimeoutMs = m_stepTimeoutMs;
    options.limits.connectTimeoutMs = qMin(options.limits.connectTimeoutMs, m_stepTimeoutMs);
    const bool started = ItemFetch::fetch(
        m_itemNumber, this,
        [this](const ItemFetchResult& result) {
            if (!result.ok()) {
                fail(QStringLiteral("reading the item page"),
                     !result.downloadFailure.isEmpty() ? result.downloadFailure
                                                       : (result.error ? result.error->description() : QString()));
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
    BidRequest::Inputs in;
    in.signInBase = BidServices::signInBase();
    in.itemNumber = m_itemNumber;
    in.pageAmount = m_pageAmount;
    m_session = BrowserSession::create();
    m_session->navigate(BidRequest::firstAddress(in), QByteArray(), {}, m_stepTimeoutMs, this,
                        [this](const BrowserPage& page) { firstPageShown(page); });
    traceLog(QStringLiteral("Navigated to site one"));
}

void BidPlacement::firstPageShown(const BrowserPage& page)
{
    if (!page.ok()) {
        fail(QStringLiteral("opening the sign-in page"), page.reason());
        return;
    }
    BidRequest::Inputs in;
    in.itemNumber = m_itemNumber;
    in.maxBid = m_maxBid;
    in.userId = m_userId;
    in.password = m_password;
    in.pageAmount = m_pageAmount;
    in.title = m_title;
    in.rawEnd = m_rawEnd;
    in.token = BidServices::bidKeyToken();
    in.signInBase = BidServices::signInBase();
    in.bidBase = BidServices::bidBase();

    // Marked before the request goes out, so that no restart or second
    // scheduler can ever send it again.
    const AuctionStore::Result marked = AuctionStore::markBidPlaced(m_itemNumber);
    if (marked.outcome == AuctionStore::Outcome::WriteFailed) {
        fail(QStringLiteral("marking the auction as bid on"),
             marked.reason + QStringLiteral(" (the bid was not sent)"));
        return;
    }
    Q_EMIT requestSending(m_itemNumber);
    m_outcome.requestSent = true;
    m_outcome.requestTime = Clock::now();
    m_session->navigate(BidRequest::signInPostAddress(in), BidRequest::signInBody(in), BidRequest::signInHeaders(),
                        m_stepTimeoutMs, this, [this](const BrowserPage& result) { resultShown(result); });
    traceLog(QStringLiteral("Navigated to site 2"));
}

void BidPlacement::resultShown(const BrowserPage& page)
{
    traceLog(QStringLiteral("Returing results from bidding"));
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
    m_outcome.result = PlacementOutcome::Result::Error;
    m_outcome.error = step + QStringLiteral(": ") + reason;
    traceLog(QStringLiteral("Bid on item ") + m_itemNumber + QStringLiteral(" failed while ") + m_outcome.error);
    end();
}

void BidPlacement::end()
{
    if (m_ended) {
        return;
    }
    m_ended = true;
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
