#include "CredentialStore.h"

#include "KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace
{
CredentialStore*& installed()
{
    static CredentialStore* store = nullptr;
    return store;
}

// The system backend lives as a child of the application object, so its
// pending jobs go before the application does.
QPointer<KeychainCredentialStore>& systemBackend()
{
    static QPointer<KeychainCredentialStore> backend;
    return backend;
}

// Another thread (the bidding engine's) gets a backend of its own, whose jobs
// and time limits run on that thread; it goes when the thread finishes.
KeychainCredentialStore& threadBackend()
{
    thread_local QPointer<KeychainCredentialStore> backend;
    if (!backend) {
        backend = new KeychainCredentialStore;
        // finished is emitted on the thread itself, after its event loop has ended.
        QObject::connect(
            QThread::currentThread(), &QThread::finished, backend.data(), [owned = backend.data()] { delete owned; },
            Qt::DirectConnection);
    }
    return *backend;
}
} // namespace

CredentialStore& CredentialStore::current()
{
    if (installed()) {
        return *installed();
    }
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        return threadBackend();
    }
    if (!systemBackend()) {
        systemBackend() = new KeychainCredentialStore(QCoreApplication::instance());
    }
    return *systemBackend();
}

void CredentialStore::setCurrent(CredentialStore* store)
{
    installed() = store;
}
