/*
 * Keeps one provider function, which current() calls anew each time, so a change through
 * setProvider() shows at the next call.
 */
#include "NetworkBackends.h"

#include "UnavailableBackends.h"

#include <atomic>

namespace
{
std::atomic<NetworkBackends::Provider>& provider()
{
    static std::atomic<NetworkBackends::Provider> registered{nullptr};
    return registered;
}
} // namespace

NetworkBackends& NetworkBackends::current()
{
    // Loaded once into a local, so the pointer tested is the pointer called.
    if (const Provider registered = provider().load()) {
        return registered();
    }
    static UnavailableBackends none(QStringLiteral("this program has no network backends registered"));
    return none;
}

void NetworkBackends::setProvider(Provider provider)
{
    ::provider().store(provider);
}
