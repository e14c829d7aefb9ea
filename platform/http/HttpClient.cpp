#include "HttpClient.h"

#include "network/NetworkBackends.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <memory>

namespace
{
HttpClient*& installed()
{
    static HttpClient* client = nullptr;
    return client;
}

// Holds a client of the backends in use for the life of a QObject: the one
// of the application's thread is a child of the application object, so its
// network access manager goes before the application does.
class ClientKeeper : public QObject
{
public:
    explicit ClientKeeper(QObject* parent = nullptr)
        : QObject(parent)
        , m_client(NetworkBackends::current().newHttpClient())
    {
    }
    HttpClient& client() { return *m_client; }

private:
    std::unique_ptr<HttpClient> m_client;
};

QPointer<ClientKeeper>& mainBackend()
{
    static QPointer<ClientKeeper> backend;
    return backend;
}

// A thread of its own (the bidding engine's) gets a client of its own: a
// network access manager serves only the thread it lives in. It goes when
// that thread finishes.
HttpClient& threadBackend()
{
    thread_local QPointer<ClientKeeper> backend;
    if (!backend) {
        backend = new ClientKeeper;
        // finished is emitted on the thread itself, after its event loop has ended.
        QObject::connect(
            QThread::currentThread(), &QThread::finished, backend.data(), [owned = backend.data()] { delete owned; },
            Qt::DirectConnection);
    }
    return backend->client();
}
} // namespace

HttpClient& HttpClient::current()
{
    if (installed()) {
        return *installed();
    }
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        return threadBackend();
    }
    if (!mainBackend()) {
        mainBackend() = new ClientKeeper(QCoreApplication::instance());
    }
    return mainBackend()->client();
}

void HttpClient::setCurrent(HttpClient* client)
{
    installed() = client;
}

void HttpClient::releaseFinished()
{
    // The client goes now rather than with the application object, whose
    // destructor can no longer run the clean-up Qt queues behind it;
    // current() makes a new one if it is asked again.
    delete mainBackend().data();
    // An aborted reply is deleted later, and Qt's own clean-up behind it is
    // queued again: a few short rounds let every stage run.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
