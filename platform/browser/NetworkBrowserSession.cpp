#include "NetworkBrowserSession.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

namespace
{
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr int kMaxRedirects = 10;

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

// One navigation in flight: owns the reply and its timer, collects the page,
// and hands it to the continuation once.
class Navigation : public QObject
{
public:
    Navigation(QNetworkAccessManager* manager, const QUrl& url, const QByteArray& postData,
               const QList<BrowserSession::Header>& headers, int timeoutMs, QObject* context,
               BrowserSession::Continuation done)
        : QObject(manager)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
    {
        m_page.finalUrl = url;
        if (m_hasContext) {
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
            QTimer::singleShot(0, this, [this] { deliver(); });
            return;
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(kMaxRedirects);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("Bidlark/%1.%2.%3")
                              .arg(BIDLARK_VERSION_MAJOR)
                              .arg(BIDLARK_VERSION_MINOR)
                              .arg(BIDLARK_VERSION_PATCH));
        for (const BrowserSession::Header& header : headers) {
            request.setRawHeader(header.first, header.second);
        }
        m_reply = postData.isNull() ? manager->get(request) : manager->post(request, postData);
        m_reply->setReadBufferSize(kReadBufferBytes);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { stop(BrowserPage::Failure::Timeout); });
        m_timer.start(timeoutMs);
        connect(m_reply, &QNetworkReply::readyRead, this, &Navigation::collect);
        connect(m_reply, &QNetworkReply::finished, this, &Navigation::finish);
    }

    ~Navigation() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void collect()
    {
        if (m_stopped) {
            return;
        }
        m_body += m_reply->readAll();
        if (m_body.size() > NetworkBrowserSession::MaxPageBytes) {
            stop(BrowserPage::Failure::TooLarge);
        }
    }

    void stop(BrowserPage::Failure failure)
    {
        if (m_stopped || !m_reply) {
            return;
        }
        m_stopped = true;
        m_page.failure = failure;
        if (!m_reply->isFinished()) {
            m_reply->abort();
        }
    }

    void finish()
    {
        m_timer.stop();
        if (!m_stopped) {
            collect();
        }
        m_page.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_page.finalUrl = m_reply->url();
        const QNetworkReply::NetworkError error = m_reply->error();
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

    QPointer<QObject> m_context;
    bool m_hasContext;
    BrowserSession::Continuation m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QByteArray m_body;
    bool m_stopped = false;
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
        if (auto* navigation = dynamic_cast<Navigation*>(child)) {
            delete navigation;
        }
    }
}

void NetworkBrowserSession::navigate(const QUrl& url, const QByteArray& postData, const QList<Header>& headers,
                                     int timeoutMs, QObject* context, Continuation done)
{
    new Navigation(m_manager, url, postData, headers, timeoutMs, context, std::move(done));
}
