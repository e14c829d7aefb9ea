#pragma once

#include "NetworkBackends.h"

// The backends over QtNetwork, QtWebSockets and libical, as linked into
// bidlark-cli, the tests and the network library itself.
class LinkedNetworkBackends : public NetworkBackends
{
public:
    // The one set of them in this program (or library).
    static NetworkBackends& instance();
    // Registers them as the backends in use (bidlark-cli's and the tests' main()).
    static void registerAsCurrent();

    std::unique_ptr<HttpClient> newHttpClient() override;
    std::unique_ptr<BrowserSession> newBrowserSession() override;
    std::unique_ptr<OnceRequest> newOnceRequest(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                                                const QByteArray& body, qint64 maxBytes) override;
    std::unique_ptr<BrowserPages> newExtensionPages(const QString& folder) override;
    bool isExtensionConnected(const QString& folder, QString* browser) override;
    DevToolsPages newDevToolsPages(const QString& address, PageSkipped skipped) override;
    std::unique_ptr<Calendar> newFileCalendar(const QString& path) override;
    std::unique_ptr<Calendar> newCalDavCalendar(const QUrl& collection, const QString& user,
                                                const QString& password) override;
};
