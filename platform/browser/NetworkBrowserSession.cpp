/*
 * Loads pages over QNetworkAccessManager, one Navigation object per load, which reports a single
 * BrowserPage to its continuation and then deletes itself. An ordinary load leaves redirects to
 * the manager. A redirect-once load takes the first answer unfollowed, sends the request it points
 * to through a SingleRequest, and hands a further redirect back to the manager as a plain GET. One
 * timer spans all these legs, and both paths share the manager's cookie jar, which the single
 * request's leg reads and fills by hand. A connection opened ahead serves only if it was opened
 * before that first redirect arrives.
 */
#include "NetworkBrowserSession.h"

#include "SingleRequest.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

namespace
{
// Bounds what a reply holds unread. collect() drains it at each readyRead, so this slows a fast
// server down and cuts nothing off; the size of the whole page is checked there.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Counts for one request to the manager, not for a navigation: a redirect-once load may pass two
// redirects by itself and then ten more here, twelve in all.
constexpr int kMaxRedirects = 10;

// The name is searched in a lower-cased copy but cut from the original, as both have the same
// offsets. From text/html; charset="ISO-8859-1"; a=b the cut leaves "ISO-8859-1"; a=b, then the
// part before the semicolon, then the name without quotes. A missing or unknown charset falls
// through to UTF-8.
QString decoded(const QByteArray& body, const QByteArray& contentType)
{
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray name = contentType.mid(at + 8).trimmed();
        const qsizetype end = name.indexOf(';');
        if (end >= 0) {
            name.truncate(end);
        }
        name.replace('"', "");
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            return decoder.decode(body);
        }
    }
    return QString::fromUtf8(body);
}

QByteArray userAgent()
{
    return QStringLiteral("Bidlark/%1.%2.%3")
        .arg(BIDLARK_VERSION_MAJOR)
        .arg(BIDLARK_VERSION_MINOR)
        .arg(BIDLARK_VERSION_PATCH)
        .toLatin1();
}

// Other 3xx codes, 304 among them, count as ordinary answers.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One navigation in flight: owns the reply (or the single request) and its
// timer, collects the page, and hands it to the continuation once.
class Navigation : public QObject
{
public:
    // The manager is the parent, so a navigation cannot outlive it. m_hasContext remembers whether
    // a context was given at all: a null m_context alone could mean none was given or that it has
    // died since.
    Navigation(NetworkBrowserSession* session, QNetworkAccessManager* manager, const QUrl& url,
               const QByteArray& postData, const QList<BrowserSession::Header>& headers, int timeoutMs,
               QObject* context, BrowserSession::Continuation done, bool redirectOnce)
        : QObject(manager)
        , m_session(session)
        , m_manager(manager)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
        , m_redirectOnce(redirectOnce)
        , m_postData(postData)
        , m_headers(headers)
    {
        m_page.finalUrl = url;
        if (m_hasContext) {
            // With the context gone nobody may be called any more; deleting the navigation also
            // aborts its request, in the destructor.
            connect(context, &QObject::destroyed, this, [this] {
                m_done = nullptr;
                deleteLater();
            });
        }
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            m_page.failure = BrowserPage::Failure::InvalidUrl;
            m_page.detail = url.toString();
            // Through the event loop, so that the continuation does not run before navigate() has
            // returned.
            QTimer::singleShot(0, this, [this] { deliver(); });
            return;
        }
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { stop(BrowserPage::Failure::Timeout); });
        // Started once for the whole navigation: later legs get only the time that is left.
        m_timer.start(timeoutMs);
        startReply(url, postData, headers, redirectOnce);
    }

    ~Navigation() override
    {
        if (m_reply) {
            // abort() emits finished() at once, which would run finish() on an object being
            // destroyed; the signals are cut first.
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void startReply(const QUrl& url, const QByteArray& postData, const QList<BrowserSession::Header>& headers,
                    bool manualRedirect)
    {
        // On a later leg this would still hold the body of the first redirect's answer, which
        // would end up in front of the page.
        m_body.clear();
        QNetworkRequest request(url);
        // The manual policy ends the reply with the 3xx answer itself, so finish() can read its
        // status and Location.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             manualRedirect ? QNetworkRequest::ManualRedirectPolicy
                                            : QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Set before the caller's headers, so that a User-Agent among those replaces it.
        request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(userAgent()));
        for (const BrowserSession::Header& header : headers) {
            request.setRawHeader(header.first, header.second);
        }
        // Null and empty differ: QByteArray() makes a GET, while an empty but non-null body is
        // still a POST.
        m_reply = postData.isNull() ? m_manager->get(request) : m_manager->post(request, postData);
        m_reply->setReadBufferSize(kReadBufferBytes);
        // Emitted before the redirect's request is made: a navigation that
        // ends without it never sent a request past its first.
        connect(m_reply, &QNetworkReply::redirected, this, [this] { ++m_page.redirects; });
        if (m_page.roundTripMs < 0 && m_sentAtMs == 0) {
            // The round trip of the first request, without its connection's set-up.
            connect(m_reply, &QNetworkReply::requestSent, this, [this] {
                if (m_sentAtMs == 0) {
                    m_sentAtMs = QDateTime::currentMSecsSinceEpoch();
                }
            });
            connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
                // The first headers after the stamp settle the value: sent at 1000 and answered at
                // 1080 gives 80, and later signals leave it alone.
                if (m_sentAtMs > 0 && m_page.roundTripMs < 0) {
                    m_page.roundTripMs = QDateTime::currentMSecsSinceEpoch() - m_sentAtMs;
                }
            });
        }
        connect(m_reply, &QNetworkReply::readyRead, this, &Navigation::collect);
        connect(m_reply, &QNetworkReply::finished, this, &Navigation::finish);
    }

    // Runs at each readyRead and once more from finish() for the rest. The size is checked after
    // appending: a page of exactly MaxPageBytes passes, one byte more stops the navigation.
    void collect()
    {
        if (m_stopped || !m_reply) {
            return;
        }
        m_body += m_reply->readAll();
        if (m_body.size() > NetworkBrowserSession::MaxPageBytes) {
            stop(BrowserPage::Failure::TooLarge);
        }
    }

    // The first reason to stop wins. With a reply running, abort() leads to finish(), which
    // delivers; with a single request, whose deletion emits nothing, the delivery has to happen
    // here.
    void stop(BrowserPage::Failure failure)
    {
        if (m_stopped) {
            return;
        }
        if (m_single) {
            // The single request has no limit of its own: it ends here.
            m_stopped = true;
            m_page.failure = failure;
            delete m_single;
            deliver();
            return;
        }
        if (!m_reply) {
            return;
        }
        m_stopped = true;
        m_page.failure = failure;
        // When finish() itself collects the bytes that go over the limit, the reply has ended
        // already; finish() then goes on and delivers the failure set above.
        if (!m_reply->isFinished()) {
            m_reply->abort();
        }
    }

    void finish()
    {
        if (!m_stopped) {
            collect();
        }
        // 0 when the reply ended before any status line, which is how a network failure is told
        // from an error page below.
        m_page.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // sendOnce() relies on this to know which scheme the redirect came from.
        m_page.finalUrl = m_reply->url();
        const QNetworkReply::NetworkError error = m_reply->error();
        // A redirect status without a Location leads nowhere and is delivered as a page.
        if (!m_stopped && m_redirectOnce && isRedirect(m_page.status) && m_reply->hasRawHeader("Location")) {
            // A relative Location such as /done keeps the scheme and host of the address that
            // answered. The timer is left running on this path.
            const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(m_reply->rawHeader("Location")));
            m_reply->deleteLater();
            m_reply = nullptr;
            sendOnce(target);
            return;
        }
        m_timer.stop();
        // An answer with an error status is still a page the browser shows.
        if (!m_stopped && error != QNetworkReply::NoError && m_page.status == 0) {
            m_page.failure = BrowserPage::Failure::Network;
            m_page.detail = m_reply->errorString();
        } else if (!m_stopped
                   && (error == QNetworkReply::TooManyRedirectsError
                       || error == QNetworkReply::InsecureRedirectError)) {
            m_page.failure = BrowserPage::Failure::Network;
            m_page.detail = m_reply->errorString();
        }
        if (m_page.ok()) {
            m_page.markup = decoded(m_body, m_reply->rawHeader("Content-Type"));
        }
        m_reply->deleteLater();
        m_reply = nullptr;
        deliver();
    }

    // The first redirect's request, written once over a connection of its own.
    void sendOnce(const QUrl& target)
    {
        // Keeps finish() from coming back here if a later leg also ends on a redirect status.
        m_redirectOnce = false;
        const QString scheme = target.scheme().toLower();
        if (m_page.finalUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
            && scheme == QLatin1String("http")) {
            // Not followed, as the network stack would not follow it.
            m_timer.stop();
            m_page.failure = BrowserPage::Failure::Network;
            m_page.detail = QStringLiteral("a redirect from https to http is not followed");
            deliver();
            return;
        }
        // 307 and 308 repeat the request as it was; the others continue as a GET.
        const bool repeat = m_page.status == 307 || m_page.status == 308;
        QList<SingleRequest::Header> headers{{"User-Agent", userAgent()}, {"Accept", "*/*"}};
        // A request continued as a GET drops the caller's headers together with the body they were
        // given for.
        if (repeat) {
            headers += m_headers;
        }
        // SingleRequest knows nothing of the jar, so its cookies are joined here into one header,
        // as in a=1; b=2. Those set by the first answer are in the jar by now.
        const QList<QNetworkCookie> cookies = m_manager->cookieJar()->cookiesForUrl(target);
        if (!cookies.isEmpty()) {
            QByteArray cookie;
            for (const QNetworkCookie& one : cookies) {
                cookie += (cookie.isEmpty() ? "" : "; ") + one.toRawForm(QNetworkCookie::NameAndValueOnly);
            }
            headers.append({"Cookie", cookie});
        }
        // Counted before anything is written; onceAnswered() takes it back if the request never
        // left.
        ++m_page.redirects;
        m_page.finalUrl = target;
        m_single = new SingleRequest(
            repeat && !m_postData.isNull() ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"), target, headers,
            repeat ? m_postData : QByteArray(), NetworkBrowserSession::MaxPageBytes, this);
        connect(m_single, &SingleRequest::finished, this,
                [this, target](const SingleRequest::Answer& answer) { onceAnswered(target, answer); });
        // start() becomes the owner of the socket, whether it uses it or not. Null makes it
        // connect by itself.
        m_single->start(m_session ? m_session->takeConnectionAhead() : nullptr);
    }

    void onceAnswered(const QUrl& target, const SingleRequest::Answer& answer)
    {
        // This runs inside the object's own signal, so it cannot be deleted on the spot.
        m_single->deleteLater();
        m_single = nullptr;
        // Cookies are kept even when the answer then turns out broken, since the server has set
        // them already.
        for (const QByteArray& value : answer.headerValues("Set-Cookie")) {
            m_manager->cookieJar()->setCookiesFromUrl(QNetworkCookie::parseCookies(value), target);
        }
        m_page.status = answer.status;
        // A failure with the redirect count back at 0 means that the second request was not sent;
        // with 1, the server may have acted on it.
        if (!answer.ok()) {
            if (!answer.written) {
                // No connection: the redirect's request never left.
                --m_page.redirects;
            }
            m_timer.stop();
            m_page.failure = BrowserPage::Failure::Network;
            m_page.detail = answer.error;
            deliver();
            return;
        }
        const QByteArray location = answer.header("Location");
        if (isRedirect(answer.status) && !location.isEmpty()) {
            // What follows the bid is a page like any other.
            ++m_page.redirects;
            // The null body makes this a GET without the caller's headers, and the manager follows
            // further redirects. The first timer still limits it.
            startReply(target.resolved(QUrl::fromEncoded(location)), QByteArray(), {}, false);
            return;
        }
        m_timer.stop();
        m_page.markup = decoded(answer.body, answer.header("Content-Type"));
        deliver();
    }

    // The single way out to the caller. The continuation is moved out of the member before the
    // call, so a second delivery would find nothing to run.
    void deliver()
    {
        deleteLater();
        if (m_hasContext && !m_context) {
            return;
        }
        BrowserSession::Continuation done = std::move(m_done);
        m_done = nullptr;
        if (done) {
            done(m_page);
        }
    }

    QPointer<NetworkBrowserSession> m_session;
    QNetworkAccessManager* m_manager;
    QPointer<QObject> m_context;
    bool m_hasContext;
    BrowserSession::Continuation m_done;
    bool m_redirectOnce;
    QByteArray m_postData;
    QList<BrowserSession::Header> m_headers;
    QPointer<QNetworkReply> m_reply;
    QPointer<SingleRequest> m_single;
    QTimer m_timer;
    QByteArray m_body;
    // Set by stop(): finish() then keeps the failure recorded there and does not replace it with
    // the error that abort() causes.
    bool m_stopped = false;
    // 0 until the first request is sent.
    qint64 m_sentAtMs = 0;
    BrowserPage m_page;
};
} // namespace

NetworkBrowserSession::NetworkBrowserSession()
    : m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCache(nullptr);
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
}

NetworkBrowserSession::~NetworkBrowserSession()
{
    // Navigations still running are children of the manager and go with it;
    // their continuations never run.
    const auto navigations = m_manager->findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    for (QObject* child : navigations) {
        // Navigation has no Q_OBJECT, so qobject_cast cannot be used. The other children, such as
        // the cookie jar, are left to the manager.
        if (auto* navigation = dynamic_cast<Navigation*>(child)) {
            delete navigation;
        }
    }
}

void NetworkBrowserSession::navigate(const QUrl& url, const QByteArray& postData, const QList<Header>& headers,
                                     int timeoutMs, QObject* context, Continuation done)
{
    // Not stored: the manager owns it as its parent, and it deletes itself after delivering.
    new Navigation(this, m_manager, url, postData, headers, timeoutMs, context, std::move(done), false);
}

void NetworkBrowserSession::navigateRedirectOnce(const QUrl& url, const QByteArray& postData,
                                                 const QList<Header>& headers, int timeoutMs, QObject* context,
                                                 Continuation done)
{
    new Navigation(this, m_manager, url, postData, headers, timeoutMs, context, std::move(done), true);
}

void NetworkBrowserSession::openConnectionAhead(const QUrl& url)
{
    // Only one connection is kept ahead; an earlier one that nobody took is closed here.
    delete m_ahead.data();
    m_ahead = SingleRequest::openConnection(url, this);
}

QTcpSocket* NetworkBrowserSession::takeConnectionAhead()
{
    QTcpSocket* socket = m_ahead.data();
    // Forgotten here, or the next openConnectionAhead() would delete a socket that has a new
    // owner.
    m_ahead.clear();
    return socket;
}
