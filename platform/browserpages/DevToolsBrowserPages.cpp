/*
 * Lists a browser's open pages through its DevTools interface. list() turns the configured address
 * into the /json/list URL and hands it to a ListJob, which downloads that list, reads several
 * pages at a time with DevToolsPageReader and keeps each result at its place in the list. A page
 * that cannot be read is reported to the skipped handler and left out, while a failure of the list
 * itself fails the whole call. The job belongs to nobody: it ends in deliver() or abandon(), and
 * both schedule its deletion.
 */
#include "DevToolsBrowserPages.h"

#include "DevToolsPageReader.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <vector>

namespace
{
bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool isSameHost(const QString& a, const QString& b)
{
    QHostAddress addressA;
    QHostAddress addressB;
    if (addressA.setAddress(a) && addressB.setAddress(b)) {
        return addressA.isEqual(addressB);
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One call of list(): reads /json/list, then the pages a few at a time, and
// hands the pages that could be read to the continuation in the list's order.
class ListJob : public QObject
{
public:
    ListJob(const QUrl& listUrl, const DevToolsLimits& limits, QObject* context, BrowserPages::Done done,
            DevToolsBrowserPages::PageSkipped skipped)
        : m_listUrl(listUrl)
        , m_limits(limits)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
        , m_skipped(std::move(skipped))
    {
        if (m_hasContext) {
            connect(context, &QObject::destroyed, this, &ListJob::abandon);
        }
    }

    ~ListJob() override
    {
        // m_reply is still set only when the job goes before listRead() took the reply. abort()
        // emits finished(), so the job disconnects first; otherwise listRead() would run on an
        // object that is being destroyed.
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
        }
    }

    // Stands in for start() when the address was refused. The failure is posted to the event loop,
    // so the continuation does not run inside list().
    void refuse(const QString& text)
    {
        QTimer::singleShot(0, this, [this, text] { fail(text); });
    }

    void start()
    {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setProxy(QNetworkProxy::NoProxy); // a loopback address never goes through a proxy
        m_manager->setCache(nullptr);
        QNetworkRequest request(m_listUrl);
        // A redirect could lead away from the checked loopback host. Left unfollowed, it reaches
        // listRead() as a status such as 302 and fails there.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        m_reply = m_manager->get(request);
        // The cap is applied while the bytes arrive, not after the download. The reason must be
        // set before abort(), because abort() emits finished() and listRead() then looks for it.
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received) {
            if (received > m_limits.maxListBytes) {
                m_stopReason = QStringLiteral("The browser's list of pages at %1 is larger than %2 bytes")
                                   .arg(m_listUrl.toString())
                                   .arg(m_limits.maxListBytes);
                m_reply->abort();
            }
        });
        connect(m_reply, &QNetworkReply::finished, this, &ListJob::listRead);
        m_listTimer.setSingleShot(true);
        connect(&m_listTimer, &QTimer::timeout, this, [this] {
            m_stopReason = QStringLiteral("The browser did not answer at %1 within %2 ms")
                               .arg(m_listUrl.toString())
                               .arg(m_limits.listTimeoutMs);
            // Only the time limit marks the browser as unreachable; a list that is too large came
            // from a browser that did answer.
            m_stopUnanswered = true;
            m_reply->abort();
        });
        m_listTimer.start(m_limits.listTimeoutMs);
    }

private:
    // url serves only to name the page in skip reports; a delivered page carries the address that
    // the page itself gave.
    struct Target {
        QString url;
        QUrl socketUrl;
    };

    // Runs at every end of the download: complete, failed, or aborted by the size cap or the
    // timer.
    void listRead()
    {
        m_listTimer.stop();
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        const QString where = m_listUrl.toString();
        // Checked before the reply's own error, which after an abort says only that the operation
        // was cancelled.
        if (!m_stopReason.isEmpty()) {
            fail(m_stopReason, m_stopUnanswered);
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means that no HTTP answer came at all. A 404 sets error() too, but it has a
        // status, so it falls to the next check and does not count as unreachable.
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            fail(QStringLiteral("The browser cannot be reached at %1 (%2); is it running with "
                                "--remote-debugging-port?")
                     .arg(where, reply->errorString()),
                 true);
            return;
        }
        if (status != 200) {
            fail(QStringLiteral("The browser at %1 answered with HTTP status %2").arg(where).arg(status));
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
        if (!document.isArray()) {
            fail(QStringLiteral("The answer at %1 is not a list of pages").arg(where));
            return;
        }
        const QJsonArray entries = document.array();
        for (const QJsonValue& entry : entries) {
            const QJsonObject target = entry.toObject();
            if (target.value(QLatin1String("type")).toString() != QLatin1String("page")) {
                continue; // the browser's own views, workers, extensions
            }
            m_targets.append({target.value(QLatin1String("url")).toString(),
                              QUrl(target.value(QLatin1String("webSocketDebuggerUrl")).toString())});
        }
        // One empty slot for each target. Pages may finish in any order, say 2, 0, 1, and still
        // come out as 0, 1, 2.
        m_pages.resize(size_t(m_targets.size()));
        readMore();
    }

    // Fills the free places and is called again whenever a reader ends. With 6 targets and
    // pagesAtOnce 4 it starts 0 to 3; the first to end lets 4 start, the next 5. The loop is not
    // re-entered, because a reader never reports inside read(). A target skipped here takes no
    // place, so the loop goes straight on to the next.
    void readMore()
    {
        while (m_running < m_limits.pagesAtOnce && m_next < m_targets.size()) {
            const qsizetype index = m_next++;
            const Target& target = m_targets[index];
            if (target.socketUrl.isEmpty()) {
                skip(target.url, QStringLiteral("the browser gives no WebSocket address for it"));
                continue;
            }
            if (!DevToolsBrowserPages::isSameEndpoint(target.socketUrl, m_listUrl)) {
                skip(target.url,
                     QStringLiteral("its WebSocket address %1 is not on %2; not followed")
                         .arg(target.socketUrl.toString(), m_listUrl.authority()));
                continue;
            }
            ++m_running;
            auto* reader = new DevToolsPageReader(this);
            reader->read(target.socketUrl, m_limits.pageTimeoutMs, m_limits.maxPageBytes,
                         [this, reader, index](bool ok, const OpenPage& page, const QString& reason) {
                             // Deferred because this callback is called from within the reader's
                             // own finish().
                             reader->deleteLater();
                             --m_running;
                             if (ok) {
                                 m_pages[size_t(index)] = page;
                             } else {
                                 skip(m_targets[index].url, reason);
                             }
                             readMore();
                         });
        }
        // Both conditions are needed: m_next reaches the end while the last readers are still at
        // work. An empty list, or one with every target skipped, meets them on the first call.
        if (m_running == 0 && m_next == m_targets.size()) {
            succeed();
        }
    }

    void skip(const QString& url, const QString& reason)
    {
        if (m_skipped) {
            m_skipped(url, reason);
        }
    }

    // Slots of skipped pages are still empty and are passed over. The result is ok even if no page
    // could be read.
    void succeed()
    {
        QList<OpenPage> pages;
        for (const std::optional<OpenPage>& page : m_pages) {
            if (page) {
                pages.append(*page);
            }
        }
        deliver(BrowserPages::Result{true, QString(), false}, pages);
    }

    void fail(const QString& text, bool unreachable = false)
    {
        deliver(BrowserPages::Result{false, text, unreachable}, {});
    }

    // The single way out with a result. m_done is emptied before the call, so the continuation
    // runs at most once, and deletion is scheduled first so that the early return cannot leak the
    // job.
    void deliver(const BrowserPages::Result& result, const QList<OpenPage>& pages)
    {
        deleteLater();
        BrowserPages::Done done = std::move(m_done);
        m_done = nullptr;
        if (!done || (m_hasContext && !m_context)) {
            return;
        }
        done(result, pages);
    }

    // The context is gone, so neither callback may run any more. Readers still at work are
    // children of the job and close their sockets when it is deleted.
    void abandon()
    {
        m_done = nullptr;
        m_skipped = nullptr;
        deleteLater();
    }

    QUrl m_listUrl;
    DevToolsLimits m_limits;
    QPointer<QObject> m_context;
    // Tells a call made without a context, which still gets its result, from one whose context has
    // died. m_context is null in both cases.
    bool m_hasContext;
    BrowserPages::Done m_done;
    DevToolsBrowserPages::PageSkipped m_skipped;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    QTimer m_listTimer;
    QString m_stopReason;
    bool m_stopUnanswered = false;
    QList<Target> m_targets;
    std::vector<std::optional<OpenPage>> m_pages;
    qsizetype m_next = 0;
    int m_running = 0;
};
} // namespace

DevToolsBrowserPages::DevToolsBrowserPages(const QString& address, const Limits& limits)
    : m_address(address)
    , m_limits(limits)
{
}

// Each call gets a job with its own copy of the limits and the handler, so calls may overlap, and
// a handler set later applies only to later calls.
void DevToolsBrowserPages::list(QObject* context, Done done)
{
    const Endpoint target = endpoint(m_address);
    auto* job = new ListJob(target.listUrl, m_limits, context, std::move(done), m_pageSkipped);
    if (target.refusal.isEmpty()) {
        job->start();
    } else {
        job->refuse(target.refusal);
    }
}

DevToolsBrowserPages::Endpoint DevToolsBrowserPages::endpoint(const QString& address)
{
    QString text = address.trimmed();
    // Without a scheme, QUrl would take the "localhost" of "localhost:9222" for one.
    if (!text.contains(QLatin1String("://"))) {
        text.prepend(QLatin1String("http://"));
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return {QUrl(), QStringLiteral("The DevTools address is not an address: %1").arg(address)};
    }
    if (!isLoopbackHost(url.host())) {
        return {QUrl(),
                QStringLiteral("The DevTools address must be on this computer (127.0.0.1, ::1 or localhost): %1")
                    .arg(address)};
    }
    if (url.scheme() != QLatin1String("http")) {
        return {QUrl(), QStringLiteral("The DevTools address must be an http:// address: %1").arg(address)};
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/json/list"));
    url.setUserInfo(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    return {url, QString()};
}

bool DevToolsBrowserPages::isSameEndpoint(const QUrl& socketUrl, const QUrl& listUrl)
{
    return socketUrl.isValid() && socketUrl.scheme() == QLatin1String("ws") && socketUrl.userInfo().isEmpty()
        && isSameHost(socketUrl.host(), listUrl.host()) && socketUrl.port(80) == listUrl.port(80);
}
