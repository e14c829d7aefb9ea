// The network library's one exported symbol: its backends, linked in, with
// the interface version and release they were built for (see NetworkLibrary).
#include "network/LinkedNetworkBackends.h"
#include "network/NetworkModule.h"

#define BIDLARK_STRINGIFY(x) #x
#define BIDLARK_RELEASE(major, minor, patch)                                                                           \
    BIDLARK_STRINGIFY(major) "." BIDLARK_STRINGIFY(minor) "." BIDLARK_STRINGIFY(patch)

namespace
{
NetworkBackends* linkedBackends()
{
    return &LinkedNetworkBackends::instance();
}
} // namespace

extern "C" __attribute__((visibility("default"))) const BidlarkNetworkModule* bidlark_network_module()
{
    static const BidlarkNetworkModule module{
        NetworkBackends::InterfaceVersion,
        BIDLARK_RELEASE(BIDLARK_VERSION_MAJOR, BIDLARK_VERSION_MINOR, BIDLARK_VERSION_PATCH), &linkedBackends};
    return &module;
}
