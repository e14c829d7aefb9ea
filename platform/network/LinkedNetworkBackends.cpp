/*
 * Builds the working network and calendar objects, a fresh one for each request, owned by the
 * caller through the returned unique_ptr. The factory keeps no state between calls, so one shared
 * instance serves the whole program. registerAsCurrent() stores the address of instance() as the
 * provider, and NetworkBackends::current() then reaches this object through it.
 */
#include "LinkedNetworkBackends.h"

#include "browser/NetworkBrowserSession.h"
#include "browser/NetworkOnceRequest.h"
#include "browserpages/DevToolsBrowserPages.h"
#include "browserpages/ExtensionBrowserPages.h"
#include "calendar/CalDavCalendar.h"
#include "calendar/IcsFileCalendar.h"
#include "http/NetworkHttpClient.h"

NetworkBackends& LinkedNetworkBackends::instance()
{
    static LinkedNetworkBackends backends;
    return backends;
}

void LinkedNetworkBackends::registerAsCurrent()
{
    // Only the function's address is stored; the object itself is made when instance() first runs.
    NetworkBackends::setProvider(&LinkedNetworkBackends::instance);
}

std::unique_ptr<HttpClient> LinkedNetworkBackends::newHttpClient()
{
    return std::make_unique<NetworkHttpClient>();
}

std::unique_ptr<BrowserSession> LinkedNetworkBackends::newBrowserSession()
{
    return std::make_unique<NetworkBrowserSession>();
}

std::unique_ptr<OnceRequest> LinkedNetworkBackends::newOnceRequest(const QByteArray& method, const QUrl& url,
                                                                   const QList<Header>& headers, const QByteArray& body,
                                                                   qint64 maxBytes)
{
    return std::make_unique<NetworkOnceRequest>(method, url, headers, body, maxBytes);
}

std::unique_ptr<BrowserPages> LinkedNetworkBackends::newExtensionPages(const QString& folder)
{
    return std::make_unique<ExtensionBrowserPages>(folder);
}

bool LinkedNetworkBackends::isExtensionConnected(const QString& folder, QString* browser)
{
    // 2000 is in milliseconds, the two seconds that the interface states.
    return ExtensionBrowserPages::connected(folder, 2000, browser);
}

NetworkBackends::DevToolsPages LinkedNetworkBackends::newDevToolsPages(const QString& address, PageSkipped skipped)
{
    const DevToolsBrowserPages::Endpoint endpoint = DevToolsBrowserPages::endpoint(address);
    // The address is judged before any object is made; on a refusal the skipped handler is dropped
    // without being called.
    if (!endpoint.refusal.isEmpty()) {
        return {nullptr, endpoint.refusal};
    }
    auto pages = std::make_unique<DevToolsBrowserPages>(address);
    // Set before the pages are handed out, so the caller cannot start a list() that lacks the
    // handler.
    pages->setPageSkippedHandler(std::move(skipped));
    return {std::move(pages), QString()};
}

std::unique_ptr<Calendar> LinkedNetworkBackends::newFileCalendar(const QString& path)
{
    return std::make_unique<IcsFileCalendar>(path);
}

std::unique_ptr<Calendar> LinkedNetworkBackends::newCalDavCalendar(const QUrl& collection, const QString& user,
                                                                   const QString& password)
{
    return std::make_unique<CalDavCalendar>(collection, user, password);
}
