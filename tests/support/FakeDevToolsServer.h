#pragma once

#include "browserpages/OpenPage.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// One target the fake browser lists, and how its page answers.
struct FakeDevToolsTarget {
    enum class Answer {
        Values, // the page's values, as Runtime.evaluate returns them by value
        ProtocolError, // an "error" answer (as for a page that is gone)
        Exception, // a result with exceptionDetails (the expression threw)
        NotAnObject, // a value that is not the expected object
        Silent, // the socket opens, the evaluation is never answered
        Close, // the socket is closed on the evaluation
    };

    OpenPage page;
    QString type = QStringLiteral("page");
    Answer answer = Answer::Values;
    int answerDelayMs = 0;
    // Replaces the webSocketDebuggerUrl in the list; an empty string leaves it out.
    std::optional<QString> socketUrl;
};

// A DevTools endpoint in the test process, on one port as the browser's:
// GET /json/list lists the targets (their webSocketDebuggerUrl built from the
// request's Host header, as the browser does), and a WebSocket on
// /devtools/page/ID answers Runtime.evaluate for that target. Events are sent
// before each answer, as a real page does.
class FakeDevToolsServer : public QObject
{
public:
    explicit FakeDevToolsServer(const QHostAddress& host = QHostAddress::LocalHost, QObject* parent = nullptr);
    ~FakeDevToolsServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:PORT" (the host it listens on).
    QString address() const;

    // Targets are listed in the order they were added; returns the target's id.
    QString addTarget(const FakeDevToolsTarget& target);
    // /json/list is read but never answered.
    void setListSilent(bool silent) { m_listSilent = silent; }

    int connections() const { return m_connections; } // TCP connections accepted
    int socketsOpened() const { return m_socketsOpened; } // WebSocket handshakes completed
    // The Origin header of every WebSocket handshake (empty when none was sent).
    const QStringList& socketOrigins() const { return m_origins; }

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void answerList(QTcpSocket* socket, const QByteArray& host);
    void acceptSocket();
    void evaluate(QWebSocket* socket, const QString& targetId, const QString& message);

    QTcpServer* m_server;
    QWebSocketServer* m_sockets;
    QList<std::pair<QString, FakeDevToolsTarget>> m_targets;
    bool m_listSilent = false;
    int m_connections = 0;
    int m_socketsOpened = 0;
    QStringList m_origins;
};
