#include "HttpClient.h"

#include "NetworkHttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

namespace
{
HttpClient*& installed()
{
    static HttpClient* client = nullptr;
    return client;
}

// The network backend lives as a child of the application object, so its
// network access manager goes before the application does.
QPointer<NetworkHttpClient>& networkBackend()
{
    static QPointer<NetworkHttpClient> backend;
    return backend;
}

// A thread of its own (the bidding engine's) gets a backend of its own: a
// network access manager serves only the thread it lives in. It goes when
// that thread finishes.
NetworkHttpClient& threadBackend()
{
    thread_local QPointer<NetworkHttpClient> backend;
    if (!backend) {
        backend = new NetworkHttpClient;
        // finished is emitted on the thread itself, after its event loop has ended.
        QObject::connect(
            QThread::currentThread(), &QThread::finished, backend.data(), [owned = backend.data()] { delete owned; },
            Qt::DirectConnection);
    }
    return *backend;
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
    if (!networkBackend()) {
        networkBackend() = new NetworkHttpClient(QCoreApplication::instance());
    }
    return *networkBackend();
}

void HttpClient::setCurrent(HttpClient* client)
{
    installed() = client;
}

void HttpClient::releaseFinished()
{
    // The network backend goes now rather than with the application object,
    // whose destructor can no longer run the clean-up Qt queues behind it;
    // current() makes a new one if it is asked again.
    delete networkBackend().data();
    // An aborted reply is deleted later, and Qt's own clean-up behind it is
    // queued again: a few short rounds let every stage run.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
