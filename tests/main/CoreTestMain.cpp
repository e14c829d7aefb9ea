// Test programs for core code run on a QCoreApplication, so Qt's event loop,
// timers and networking are available.
#include "credentials/MemoryCredentialStore.h"

#include <QCoreApplication>

#include "http/HttpClient.h"
#include "network/LinkedNetworkBackends.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    // No test reaches the secret store of the person running it: until a test
    // installs its own, the credential store is an unreachable one in memory.
    MemoryCredentialStore noSecretStore;
    noSecretStore.setReachable(false);
    CredentialStore::setCurrent(&noSecretStore);
    // The network backends are linked in, as in bidlark-cli.
    LinkedNetworkBackends::registerAsCurrent();
    const int failed = RUN_ALL_TESTS();
    HttpClient::releaseFinished();
    CredentialStore::setCurrent(nullptr);
    return failed;
}
