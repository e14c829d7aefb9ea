#include "NetworkOnceRequest.h"

#include "SingleRequest.h"

NetworkOnceRequest::NetworkOnceRequest(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                                       const QByteArray& body, qint64 maxBytes)
    : m_request(new SingleRequest(method, url, headers, body, maxBytes))
{
}

NetworkOnceRequest::~NetworkOnceRequest()
{
    if (!m_request) {
        return;
    }
    m_request->disconnect();
    if (m_answered) {
        // This may run inside its finished(): it goes once that has returned
        // (its connection is closed already).
        m_request->deleteLater();
    } else {
        delete m_request.data();
    }
}

void NetworkOnceRequest::start(qint64 sendAtMs, Done done)
{
    QObject::connect(m_request, &SingleRequest::finished, m_request,
                     [this, done = std::move(done)](const OnceAnswer& answer) {
                         m_answered = true;
                         done(answer); // may delete this
                     });
    m_request->start(nullptr, sendAtMs);
}
