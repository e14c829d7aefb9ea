#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

// One request as the test server read it.
struct TestHttpRequest {
    QByteArray method;
    QByteArray target; // as sent: path and query, still encoded
    QString path; // decoded path
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QDateTime arrival; // when the request was read whole, on the server's clock

    // The first header of that name (any letter case); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// The answer to give, and how to misbehave while giving it.
struct TestHttpResponse {
    enum class Delivery {
        Complete, // headers with Content-Length, the whole body, then close
        Truncated, // announces the whole body, sends truncatedAt bytes of it, then closes
        Dropped, // closes the connection without answering
        NoContentLength, // the whole body with no length header; the close ends it
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int latencyMs = 0; // wait before the answer starts
    Delivery delivery = Delivery::Complete;
    qint64 truncatedAt = 0;

    static TestHttpResponse html(const QByteArray& body, int status = 200);
    static TestHttpResponse redirect(const QByteArray& location, int status = 302);
};

// A real HTTP/1.1 server on 127.0.0.1 at a free port, answering from a route
// table (method + exact path → handler) on the thread that created it. Each
// connection carries one request; the server closes it after the answer.
// Requests to no route get 404. Every answer carries a Date header with the
// second the server's clock showed when it handled the request; that clock
// may be set off this computer's.
class TestHttpServer : public QObject
{
public:
    using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;
    using Observer = std::function<void(const TestHttpRequest&)>;

    explicit TestHttpServer(QObject* parent = nullptr, quint16 port = 0);
    ~TestHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:PORT", the base address to point the program at.
    QString baseUrl() const;

    // Adds a route, replacing one with the same method and path.
    void route(const QByteArray& method, const QString& path, Handler handler);
    // Latency added to every answer.
    void setLatency(int ms) { m_latencyMs = ms; }
    // How far the server's clock runs ahead of this computer's (negative: behind).
    void setClockOffset(qint64 ms) { m_clockOffsetMs = ms; }
    QDateTime now() const;
    // A Date header's text for the instant.
    static QByteArray httpDate(const QDateTime& instant);

    // Called with every request as soon as it has been read, before its handler.
    void setRequestObserver(Observer observer) { m_observer = std::move(observer); }

    // Every request read so far, in order.
    const QList<TestHttpRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const TestHttpRequest& request);
    static void send(QTcpSocket* socket, const TestHttpResponse& response);

    QTcpServer* m_server;
    QHash<QByteArray, Handler> m_routes; // key: method + ' ' + path
    QList<TestHttpRequest> m_requests;
    Observer m_observer;
    int m_latencyMs = 0;
    qint64 m_clockOffsetMs = 0;
};
