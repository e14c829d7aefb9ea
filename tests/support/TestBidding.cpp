/*
 * Plays the account and auction side of the site through handlers that the constructor hooks into
 * the server. A good sign-in post stores a random session and hands it out as a cookie; a later
 * bid counts as signed in when it brings that cookie back. Bids are recorded with their lateness,
 * and the live item page is worked out from those records, the chosen answers and the end times on
 * each request. Nothing is cached, so a change made by the test shows in the next page.
 */
#include "TestBidding.h"

#include "ItemPageBuilder.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

namespace
{
const QByteArray kCookie = "bidsession";

QByteArray page(const QByteArray& title, const QByteArray& body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>\n";
}

// The value of a form field in an application/x-www-form-urlencoded body: "+" is a blank.
QString formValue(const QByteArray& body, const QByteArray& name)
{
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq >= 0 && pair.left(eq) == name) {
            QByteArray value = pair.mid(eq + 1);
            // Blanks are restored before percent-decoding, so that an encoded plus survives:
            // "a%2Bb+c" becomes "a%2Bb c" and then "a+b c".
            value.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        }
    }
    return {};
}

// From "x=1; bidsession=ff" this gives "ff". Without the cookie the result is empty, which matches
// no session, as sessions are hexadecimal numbers with at least one digit.
QByteArray sessionCookie(const TestHttpRequest& request)
{
    for (const QByteArray& part : request.header("Cookie").split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.startsWith(kCookie + '=')) {
            return trimmed.mid(kCookie.size() + 1);
        }
    }
    return {};
}
} // namespace

TestBidding::TestBidding(TestEbayServer& server, const QString& userId, const QString& password)
    : m_server(server)
    , m_userId(userId)
    , m_password(password)
{
    // The hook and the handlers capture this, so the object has to live for as long as the server
    // handles requests.
    server.setItemHook([this](const QString& item) { return livePage(item); });
    server.route("GET", QStringLiteral("/ws1/eBayISAPI.dll"),
                 [this](const TestHttpRequest& request) { return signInPage(request); });
    server.route("POST", QStringLiteral("/aw-cgi/eBayISAPI.dll"),
                 [this](const TestHttpRequest& request) { return signInPost(request); });
    server.command(QStringLiteral("MakeBid"), [this](const TestHttpRequest& request) { return makeBid(request); });
}

// Creates a default entry on first use, so the caller can change just the latency or delivery;
// makeBid() fills in a body or headers left empty.
TestHttpResponse& TestBidding::bidResponse(const QString& item)
{
    auto found = m_bidResponses.find(item);
    if (found == m_bidResponses.end()) {
        found = m_bidResponses.insert(item, TestHttpResponse());
    }
    return *found;
}

QList<TestBidding::Bid> TestBidding::bidsFor(const QString& item) const
{
    QList<Bid> found;
    for (const Bid& bid : m_bids) {
        if (bid.item == item) {
            found.append(bid);
        }
    }
    return found;
}

QByteArray TestBidding::answerPage(Answer answer, const QString& item)
{
    const QByteArray number = item.toUtf8();
    switch (answer) {
    case Answer::Accepted:
        return page("eBay Bid Confirmation", "<h2>You are the current high bidder</h2> on item " + number);
    case Answer::Outbid:
        return page("eBay Bid", "<form name=\"OutbidForm\">You have been outbid on item " + number + "</form>");
    case Answer::Corrected:
        return page("eBay Bid", "<p>Your bid must be corrected before it can be placed on item " + number + "</p>");
    case Answer::Cookies:
        return page("eBay", "<p>Your browser is rejecting cookies; bids on item " + number + " need them.</p>");
    case Answer::Unknown:
        break;
    }
    // Reached by Unknown: a page with none of the phrases used for the other answers.
    return page("eBay", "<p>Something new happened to the bid on item " + number + ".</p>");
}

TestHttpResponse TestBidding::signInPage(const TestHttpRequest& request)
{
    // Counted before the command is checked, so requests answered with 404 count too.
    ++m_signInPages;
    if (request.query.queryItemValue(QStringLiteral("MfcISAPICommand")) != QLatin1String("MakeBid")) {
        return TestHttpResponse::html(page("eBay", "Unknown command"), 404);
    }
    return TestHttpResponse::html(page("eBay Sign In", "<form action=\"/aw-cgi/eBayISAPI.dll\" method=post></form>"));
}

TestHttpResponse TestBidding::signInPost(const TestHttpRequest& request)
{
    SignIn signIn;
    signIn.arrival = QDateTime::currentDateTime();
    signIn.body = request.body;
    signIn.userId = formValue(request.body, "userid");
    signIn.password = formValue(request.body, "pass");
    signIn.returnAddress = formValue(request.body, "ru");
    // The post must name the right command and carry exactly this content type; a type with a
    // charset added is refused even when the password is right.
    const bool form = formValue(request.body, "MfcISAPICommand") == QLatin1String("SignInWelcome")
        && request.header("Content-Type") == "application/x-www-form-urlencoded";
    signIn.accepted
        = form && signIn.userId == m_userId && signIn.password == m_password && !signIn.returnAddress.isEmpty();
    // Refused posts are recorded as well, so a test can look at what was wrong with them.
    m_signIns.append(signIn);
    if (!signIn.accepted) {
        // Starting from a copy of m_signInResponse keeps the latency and delivery set by the test,
        // while status, body and headers are replaced.
        TestHttpResponse refused = m_signInResponse;
        refused.status = 200;
        refused.body = page("eBay Sign In", "<p>Your user ID or password is incorrect.</p>");
        refused.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        return refused;
    }
    const QByteArray session = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // Sessions are added and not removed, so cookies from earlier sign-ins stay valid after a new
    // one.
    m_sessions.insert(session);
    TestHttpResponse response = m_signInResponse;
    response.status = 302;
    response.body.clear();
    response.headers = {
        {"Location", QUrl(signIn.returnAddress, QUrl::TolerantMode).toEncoded()},
        {"Set-Cookie", kCookie + '=' + session + "; Path=/"},
    };
    return response;
}

TestHttpResponse TestBidding::makeBid(const TestHttpRequest& request)
{
    Bid bid;
    bid.arrival = request.arrival.isValid() ? request.arrival : QDateTime::currentDateTime();
    const QString itemAndToken = request.query.queryItemValue(QStringLiteral("item"), QUrl::FullyDecoded);
    // Splits at the first "=": "123=abc" gives item "123" and token "abc", and further "=" signs
    // stay in the token. Without one, the whole value is the item.
    const qsizetype eq = itemAndToken.indexOf(QLatin1Char('='));
    bid.item = eq < 0 ? itemAndToken : itemAndToken.left(eq);
    bid.token = eq < 0 ? QString() : itemAndToken.mid(eq + 1);
    bid.user = request.query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
    bid.maxBid = request.query.queryItemValue(QStringLiteral("maxbid"), QUrl::FullyDecoded);
    bid.bidInfo = request.query.queryItemValue(QStringLiteral("BidBinInfo"), QUrl::FullyDecoded);
    bid.signedIn = m_sessions.contains(sessionCookie(request));
    const auto end = m_ends.constFind(bid.item);
    // A bid exactly at the end is still in time, and an item with no end set is not late at any
    // hour.
    bid.late = end != m_ends.cend() && bid.arrival > *end;
    // Recorded and shown to the observer before the answer is chosen, so late bids and those
    // without a session are seen too.
    m_bids.append(bid);
    if (m_bidObserver) {
        m_bidObserver(bid);
    }

    // A copy, so that the body and headers filled in below do not stick to the item's stored
    // response.
    TestHttpResponse response = bidResponse(bid.item);
    // Lateness comes first and replaces even a body set by the test. Otherwise such a body wins,
    // and only an empty one leads to the item's chosen answer or, without a session, the cookie
    // page.
    if (bid.late) {
        response.body = page("eBay", "<p>Bidding on item " + bid.item.toUtf8() + " has ended.</p>");
    }
    if (response.body.isEmpty()) {
        response.body = bid.signedIn ? answerPage(m_answers.value(bid.item, Answer::Accepted), bid.item)
                                     : answerPage(Answer::Cookies, bid.item);
    }
    if (response.headers.isEmpty()) {
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    }
    return response;
}

void TestBidding::setLiveAuction(const QString& item, const QDateTime& end)
{
    m_live.insert(item);
    // Shares m_ends with setItemEnd(), so makeBid() judges lateness by the same end that
    // livePage() prints.
    m_ends.insert(item, end);
}

// Uses the answer set for the item now, not the one given when the bid arrived: changing it from
// Accepted to Outbid later also takes the account off the live page.
bool TestBidding::accountBidInTime(const QString& item) const
{
    for (const Bid& bid : m_bids) {
        if (bid.item == item && bid.signedIn && !bid.late
            && m_answers.value(item, Answer::Accepted) == Answer::Accepted) {
            return true;
        }
    }
    return false;
}

std::optional<TestHttpResponse> TestBidding::livePage(const QString& item) const
{
    if (!m_live.contains(item)) {
        // No value sends viewItem() on to the pages stored in the server.
        return std::nullopt;
    }
    const QDateTime end = m_ends.value(item);
    // Uses the server's clock, as request arrivals do, so a clock offset moves the page and the
    // lateness of bids together.
    const bool ended = m_server.now() > end;
    if (ended && m_silentAfterEnd.contains(item)) {
        TestHttpResponse silent;
        silent.delivery = TestHttpResponse::Delivery::Dropped;
        return silent;
    }
    const bool ours = accountBidInTime(item);
    const QString competitor = m_competitors.value(item);
    ItemPageBuilder builder;
    builder.itemNumber = item;
    builder.title = QStringLiteral("Item ") + item;
    // The end as the site gives it, in a zone every reader converts the same way.
    builder.endsText
        = QLocale::c().toString(end.toUTC(), QStringLiteral("MMM-dd-yy HH:mm:ss")) + QStringLiteral(" WET");
    // With both a timely account bid and a competitor, the account leads until the end and the
    // competitor is the winner afterwards.
    if (ended) {
        builder.bidder = !competitor.isEmpty() ? competitor : ours ? m_userId : QString();
    } else {
        builder.bidder = ours ? m_userId : competitor;
    }
    // The emptiness test matters when nobody has bid: bidder and competitor are then equal because
    // both are empty, and the price has to stay at 12.50.
    builder.currentBid
        = builder.bidder == competitor && !competitor.isEmpty() ? QStringLiteral("30.00") : QStringLiteral("12.50");
    return TestHttpResponse::html(builder.build());
}
