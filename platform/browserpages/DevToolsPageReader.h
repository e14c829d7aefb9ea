#pragma once

#include "OpenPage.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>

class QWebSocket;

// Reads one open page over its DevTools WebSocket: one Runtime.evaluate,
// returned by value, of the page's title, URL, link addresses and whether it
// has a "td". The socket closes when the answer is in, on an error or at the
// time limit; the continuation runs once, never inside read().
class DevToolsPageReader : public QObject
{
public:
    // ok false: reason says why the page could not be read.
    using Done = std::function<void(bool ok, const OpenPage& page, const QString& reason)>;

    explicit DevToolsPageReader(QObject* parent = nullptr);
    ~DevToolsPageReader() override;

    void read(const QUrl& socketUrl, int timeoutMs, qint64 maxBytes, Done done);

    // The expression evaluated in the page.
    static QString expression();

private:
    void sendEvaluate();
    void receive(const QString& message);
    void fail(const QString& reason);
    void finish(bool ok, const OpenPage& page, const QString& reason);

    QWebSocket* m_socket = nullptr;
    QTimer m_timer;
    Done m_done;
};
