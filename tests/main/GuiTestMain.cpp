#include "credentials/MemoryCredentialStore.h"

#include <QApplication>

#include "http/HttpClient.h"
#include "network/LinkedNetworkBackends.h"
#include "statusnotifier/StatusNotifierHost.h"

#include <gtest/gtest.h>

// Test programs for widgets and painting run on a QApplication (the offscreen
// platform under ctest). Listing the tests needs no application, so test
// discovery at build time works without a display.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    // No test reaches the secret store of the person running it: until a test
    // installs its own, the credential store is an unreachable one in memory.
    MemoryCredentialStore noSecretStore;
    noSecretStore.setReachable(false);
    CredentialStore::setCurrent(&noSecretStore);
    // The network backends are linked in, as in bidlark-cli.
    LinkedNetworkBackends::registerAsCurrent();
    // Nor does the tray depend on the desktop's notification area: the icon
    // behaves as on an XEmbed tray until a test says otherwise.
    StatusNotifierHost::setFixed(false);
    const int failed = RUN_ALL_TESTS();
    HttpClient::releaseFinished();
    CredentialStore::setCurrent(nullptr);
    return failed;
}
