#pragma once

#include "HttpAnswerParser.h"
#include "OnceAnswer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

class QTcpSocket;

// One HTTP/1.1 request over a connection of its own, written to the server
// at most once. The network access manager writes a request again when its
// connection closes before the answer has begun; for a request that must
// not reach the server twice (the one that carries a bid) this sends it once
// and reports what came back, or why nothing whole did. It has no time limit
// of its own: its owner ends it by deleting it.
class SingleRequest : public QObject
{
    Q_OBJECT
public:
    using Header = QPair<QByteArray, QByteArray>;
    using Answer = OnceAnswer;

    // method and url (http or https) of the request; headers are sent as
    // given after "Host", with "Connection: close"; body goes with a
    // Content-Length when not null. An answer larger than maxBytes fails.
    SingleRequest(const QByteArray& method, const QUrl& url, const QList<Header>& headers, const QByteArray& body,
                  qint64 maxBytes, QObject* parent = nullptr);
    ~SingleRequest() override;

    // Connects and sends; finished() follows, later, exactly once, unless the
    // object is deleted first. With sendAtMs (ms since the epoch) the request
    // is written no sooner than then, the connection being open before. A
    // connection opened ahead for the same scheme, host and port (see
    // openConnection) is taken over when it is still open; otherwise, and
    // when it closes before the request is written, a new one is made.
    void start(QTcpSocket* openedAhead = nullptr, qint64 sendAtMs = -1);

    // Starts a connection (with its TLS handshake for https) for a request to
    // url later on; null for an address that is not http or https.
    static QTcpSocket* openConnection(const QUrl& url, QObject* parent);

Q_SIGNALS:
    void finished(const OnceAnswer& answer);

private:
    void connectSocket();
    void watch();
    void ready();
    void send();
    void read();
    void closed();
    void fail(const QString& error);
    void finish();

    QByteArray m_method;
    QUrl m_url;
    QList<Header> m_headers;
    QByteArray m_body;
    QPointer<QTcpSocket> m_socket;
    HttpAnswerParser m_parser;
    qint64 m_sendAtMs = -1;
    bool m_sent = false;
    bool m_adopted = false; // the connection was opened ahead
    bool m_finished = false;
    Answer m_answer;
};
