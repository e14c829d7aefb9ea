/*
 * Each create() asks the installed factory first and falls back to the current network backends,
 * so setFactory() affects only sessions created afterwards.
 */
#include "BrowserSession.h"

#include "network/NetworkBackends.h"

namespace
{
BrowserSession::Factory& factory()
{
    static BrowserSession::Factory installed;
    return installed;
}
} // namespace

std::unique_ptr<BrowserSession> BrowserSession::create()
{
    if (factory()) {
        return factory()();
    }
    return NetworkBackends::current().newBrowserSession();
}

void BrowserSession::setFactory(Factory f)
{
    factory() = std::move(f);
}
