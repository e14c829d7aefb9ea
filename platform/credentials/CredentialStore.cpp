#include "CredentialStore.h"

#include "KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QPointer>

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
} // namespace

CredentialStore& CredentialStore::current()
{
    if (installed()) {
        return *installed();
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
