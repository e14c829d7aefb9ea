#pragma once

#include "ExtensionProtocol.h"
#include "NativeMessageReader.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class InstanceLock;
class QLocalServer;
class QLocalSocket;

// The native-messaging host's relay: the browser extension talks to it over
// the host's standard input and output, and the programs of this user ask it
// for the open pages over a local socket in the private instance folder. Only
// one extension is connected per user: the host that holds the folder's lock.
// A message that is malformed, oversized or out of order gets an error answer
// and changes nothing.
class BrowserHost : public QObject
{
    Q_OBJECT
public:
    // Writes one framed message to the extension.
    using Writer = std::function<void(const QByteArray& framed)>;
    // Starts the desktop program with a capture request when none runs; false
    // when it cannot be started.
    using Starter = std::function<bool()>;

    // folder: the private instance folder; instanceKey: the desktop program's
    // instance ("bidlark"), which is asked to capture.
    BrowserHost(const QString& folder, const QString& instanceKey, Writer writer, QObject* parent = nullptr);
    ~BrowserHost() override;

    // Bytes the browser wrote to the host.
    void receive(const QByteArray& bytes);

    void setStarter(Starter starter) { m_starter = std::move(starter); }
    // Tests: a program may send "press", which asks the extension to run what
    // its toolbar button and command run.
    void setTestPress(bool allowed) { m_testPress = allowed; }

    // The socket programs connect to, in folder.
    static QString socketPath(const QString& folder);
    static QString lockPath(const QString& folder);

Q_SIGNALS:
    // The host has nothing more to do (another extension is connected).
    void finished();

private:
    struct Request {
        QPointer<QLocalSocket> client;
        QList<OpenPage> pages;
        qint64 bytes = 0;
    };

    void handle(const QByteArray& body);
    void hello(const ExtensionProtocol::Message& message);
    void page(const ExtensionProtocol::Message& message, qint64 size);
    void end(const ExtensionProtocol::Message& message);
    void capture();
    void refuse(const QString& why);
    void send(const QByteArray& body);
    void accept(QLocalSocket* client);
    void ask(QLocalSocket* client, const QByteArray& line);

    QString m_folder;
    QString m_instanceKey;
    Writer m_writer;
    Starter m_starter;
    bool m_testPress = false;
    NativeMessageReader m_reader;
    bool m_greeted = false;
    QString m_browser;
    std::unique_ptr<InstanceLock> m_lock;
    QLocalServer* m_server = nullptr;
    QHash<qint64, Request> m_requests;
    qint64 m_nextId = 1;
};
