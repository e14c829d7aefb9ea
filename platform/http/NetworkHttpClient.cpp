#include "NetworkHttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace
{
using Failure = HttpResult::Failure;

// How much of a body Qt's network thread may hold before we take it. Without
// a bound it reads a fast reply as quickly as it arrives, far past the size cap
// and the time limits, which are only checked when the data reaches us.
constexpr qint64 kReadBufferBytes = 256 * 1024;

Failure failureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return Failure::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return Failure::HostNotFound;
    case QNetworkReply::RemoteHostClosedError:
        return Failure::ConnectionClosed;
    case QNetworkReply::TimeoutError:
        return Failure::Timeout;
    case QNetworkReply::TooManyRedirectsError:
        return Failure::TooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
        return Failure::InsecureRedirect;
    case QNetworkReply::SslHandshakeFailedError:
        return Failure::Tls;
    default:
        return Failure::Network;
    }
}

// One GET in flight: owns the reply and its timers, collects the body, and
// hands the result to the continuation once.
class GetJob : public QObject
{
public:
    GetJob(QNetworkAccessManager* manager, const QUrl& url, const HttpLimits& limits, QObject* context,
           HttpClient::Continuation done)
        : m_limits(limits)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
    {
        m_result.finalUrl = url;
        if (m_hasContext) {
            connect(context, &QObject::destroyed, this, &GetJob::abandon);
        }
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            m_result.failure = Failure::InvalidUrl;
            m_result.detail = url.toString();
            // The continuation never runs inside get().
            QTimer::singleShot(0, this, [this] { deliver(); });
            return;
        }

        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(limits.maxRedirects);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("Bidlark/%1.%2.%3")
                              .arg(BIDLARK_VERSION_MAJOR)
                              .arg(BIDLARK_VERSION_MINOR)
                              .arg(BIDLARK_VERSION_PATCH));
        m_reply = manager->get(request);
        m_reply->setReadBufferSize(kReadBufferBytes);

        m_connectTimer.setSingleShot(true);
        m_totalTimer.setSingleShot(true);
        connect(&m_connectTimer, &QTimer::timeout, this, [this] { stop(Failure::ConnectTimeout); });
        connect(&m_totalTimer, &QTimer::timeout, this, [this] { stop(Failure::Timeout); });

        // Qt runs a few requests per host at once and queues the others, so a
        // request may wait long before it starts. The limits count from when
        // it really starts: the connect limit from when its socket starts
        // connecting until its request is on the wire (each hop that needs a
        // new connection), the total limit from the first of these. Until
        // then the total limit, counted from here, bounds the wait in the queue.
        m_totalTimer.start(limits.totalTimeoutMs);
        connect(m_reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            startTransfer();
            m_connectTimer.start(m_limits.connectTimeoutMs);
        });
        connect(m_reply, &QNetworkReply::requestSent, this, [this] {
            startTransfer();
            m_connectTimer.stop();
        });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &GetJob::checkAnnouncedSize);
        connect(m_reply, &QNetworkReply::readyRead, this, &GetJob::collect);
        connect(m_reply, &QNetworkReply::finished, this, &GetJob::finish);
    }

    ~GetJob() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    // The request has left the queue: the total limit starts again from now.
    void startTransfer()
    {
        if (!m_started) {
            m_started = true;
            m_totalTimer.start(m_limits.totalTimeoutMs);
        }
    }

    int statusCode() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    void checkAnnouncedSize()
    {
        const int status = statusCode();
        if (status >= 300 && status < 400) {
            return; // a redirect's own body is not ours to read
        }
        bool known = false;
        const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > m_limits.maxBytes) {
            stop(Failure::TooLarge);
        }
    }

    void collect()
    {
        if (m_stopped) {
            return;
        }
        m_result.body += m_reply->readAll();
        if (m_result.body.size() > m_limits.maxBytes) {
            stop(Failure::TooLarge);
        }
    }

    // Ends the transfer for a reason of ours; finish() reports it.
    void stop(Failure failure)
    {
        if (m_stopped || !m_reply) {
            return;
        }
        m_stopped = true;
        m_result.failure = failure;
        if (!m_reply->isFinished()) {
            m_reply->abort(); // finishes the reply at once
        }
    }

    void finish()
    {
        m_connectTimer.stop();
        m_totalTimer.stop();
        m_result.status = statusCode();
        m_result.finalUrl = m_reply->url();
        m_result.contentType = m_reply->rawHeader("Content-Type");
        if (!m_stopped) {
            collect();
        }
        if (!m_stopped) {
            const QNetworkReply::NetworkError error = m_reply->error();
            const bool redirectRefused
                = error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError;
            if (!redirectRefused && m_result.status != 0 && (m_result.status < 200 || m_result.status > 299)) {
                m_result.failure = Failure::HttpStatus;
            } else if (error != QNetworkReply::NoError) {
                m_result.failure = failureOf(error);
                m_result.detail = m_reply->errorString();
            } else if (m_result.status == 0) {
                m_result.failure = Failure::Network;
                m_result.detail = QStringLiteral("no HTTP status");
            }
        }
        if (!m_result.ok()) {
            m_result.body.clear();
        }
        m_reply->deleteLater();
        m_reply = nullptr;
        deliver();
    }

    void deliver()
    {
        deleteLater();
        if (m_hasContext && !m_context) {
            return;
        }
        HttpClient::Continuation done = std::move(m_done);
        m_done = nullptr;
        if (done) {
            done(m_result);
        }
    }

    void abandon()
    {
        m_done = nullptr;
        m_stopped = true;
        deleteLater();
    }

    HttpLimits m_limits;
    QPointer<QObject> m_context;
    bool m_hasContext;
    HttpClient::Continuation m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_totalTimer;
    bool m_started = false;
    bool m_stopped = false;
    HttpResult m_result;
};
} // namespace

NetworkHttpClient::NetworkHttpClient(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCache(nullptr);
}

NetworkHttpClient::~NetworkHttpClient() = default;

void NetworkHttpClient::get(const QUrl& url, const HttpLimits& limits, QObject* context, Continuation done)
{
    // The job is a child of the manager, so the transfers in flight go with the client.
    auto* job = new GetJob(m_manager, url, limits, context, std::move(done));
    job->setParent(m_manager);
}
