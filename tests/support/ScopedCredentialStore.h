#pragma once

#include "credentials/MemoryCredentialStore.h"

// Installs a MemoryCredentialStore (reachable unless told otherwise) for the
// life of the object and puts the previous store back afterwards.
class ScopedCredentialStore
{
public:
    explicit ScopedCredentialStore(bool reachable = true)
        : m_previous(&CredentialStore::current())
    {
        m_store.setReachable(reachable);
        CredentialStore::setCurrent(&m_store);
    }
    ~ScopedCredentialStore() { CredentialStore::setCurrent(m_previous); }
    ScopedCredentialStore(const ScopedCredentialStore&) = delete;
    ScopedCredentialStore& operator=(const ScopedCredentialStore&) = delete;

    MemoryCredentialStore& store() { return m_store; }

private:
    CredentialStore* m_previous;
    MemoryCredentialStore m_store;
};
