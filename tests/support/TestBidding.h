#pragma once

#include "TestEbayServer.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

// The sign-in and bid side of the test eBay server: the sign-in page, the
// sign-in form post (checks its fields and their encoding against the known
// account, sets a session cookie and redirects to the return address "ru"),
// and the bid request (checks the session cookie and records the bid), with
// a chosen answer per item. Installs its routes on the server it is given.
class TestBidding
{
public:
    enum class Answer { Accepted, Outbid, Corrected, Cookies, Unknown };

    // One bid request as it arrived.
    struct Bid {
        QString item; // the item number before "=" in the "item" parameter
        QString token; // after it
        QString user;
        QString maxBid;
        QString bidInfo;
        bool signedIn = false; // carried the cookie of a good sign-in
        QDateTime arrival; // on the server's clock
        bool late = false; // arrived after the item's end: refused
    };
    // One sign-in post as it arrived.
    struct SignIn {
        QByteArray body;
        QString userId; // decoded
        QString password; // decoded
        QString returnAddress; // decoded "ru"
        bool accepted = false;
        QDateTime arrival;
    };

    TestBidding(TestEbayServer& server, const QString& userId, const QString& password);

    // Called with every bid request as it arrives.
    void setBidObserver(std::function<void(const Bid&)> observer) { m_bidObserver = std::move(observer); }

    // The page the bid request answers for an item (default Accepted).
    void setAnswer(const QString& item, Answer answer) { m_answers.insert(item, answer); }
    // The item's end on the server's clock: a bid that arrives after it is refused as late.
    void setItemEnd(const QString& item, const QDateTime& end) { m_ends.insert(item, end); }
    // An auction whose item page is built from the site's state: its end (on
    // the server's clock) in the page, and as high bidder the account once it
    // has a bid accepted in time; after the end, the winner: a competitor when
    // one is set, else the account when it bid in time, else nobody. Bids
    // after the end are refused as late.
    void setLiveAuction(const QString& item, const QDateTime& end);
    // A competing bid on a live auction that beats the account's: it ends lost.
    void setCompetitor(const QString& item, const QString& userId) { m_competitors.insert(item, userId); }
    // After its end, a live auction's page gets no answer (the connection closes).
    void setSilentAfterEnd(const QString& item) { m_silentAfterEnd.insert(item); }

    // Latency, status or delivery of the bid request's answer for an item.
    TestHttpResponse& bidResponse(const QString& item);
    // Latency and delivery of the sign-in post's answer.
    TestHttpResponse& signInResponse() { return m_signInResponse; }

    const QList<Bid>& bids() const { return m_bids; }
    QList<Bid> bidsFor(const QString& item) const;
    const QList<SignIn>& signIns() const { return m_signIns; }
    int signInPageRequests() const { return m_signInPages; }

    // The texts the answers carry (the accepted one matches the program's default).
    static QByteArray answerPage(Answer answer, const QString& item);

private:
    TestHttpResponse signInPage(const TestHttpRequest& request);
    TestHttpResponse signInPost(const TestHttpRequest& request);
    TestHttpResponse makeBid(const TestHttpRequest& request);
    std::optional<TestHttpResponse> livePage(const QString& item) const;
    bool accountBidInTime(const QString& item) const;

    TestEbayServer& m_server;
    QSet<QString> m_live;
    QMap<QString, QString> m_competitors;
    QSet<QString> m_silentAfterEnd;

    QString m_userId;
    QString m_password;
    QMap<QString, Answer> m_answers;
    QMap<QString, QDateTime> m_ends;
    QMap<QString, TestHttpResponse> m_bidResponses;
    TestHttpResponse m_signInResponse;
    QSet<QByteArray> m_sessions;
    QList<Bid> m_bids;
    std::function<void(const Bid&)> m_bidObserver;
    QList<SignIn> m_signIns;
    int m_signInPages = 0;
};
