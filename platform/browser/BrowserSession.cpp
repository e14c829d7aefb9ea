/*
 * Makes sessions through an installed factory, or network sessions when none is set.
 */
#include "BrowserSession.h"

#include "NetworkBrowserSession.h"

namespace
{
BrowserSession::Factory& factory()
{
    // Built on first use, so initialisation order does not matter.
    static BrowserSession::Factory installed;
    return installed;
}
} // namespace

std::unique_ptr<BrowserSession> BrowserSession::create()
{
    if (factory()) {
        return factory()();
    }
    return std::make_unique<NetworkBrowserSession>();
}

void BrowserSession::setFactory(Factory f)
{
    factory() = std::move(f);
}
