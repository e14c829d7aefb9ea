#pragma once

#include "NetworkBackends.h"

// What the network library hands its loader through its one entry point,
// bidlark_network_module(): plain data that the loader reads before it makes
// any call into the library, so that a library of another interface is
// refused before its classes are ever used.
extern "C" {
struct BidlarkNetworkModule {
    int interfaceVersion; // the NetworkBackends::InterfaceVersion it was built with
    const char* release; // the release it belongs to, "1.0.0"
    NetworkBackends* (*backends)(); // its backends, made on the first call and kept for the process's life
};
}

namespace NetworkModule
{
constexpr char EntryPoint[] = "bidlark_network_module";
using Entry = const BidlarkNetworkModule* (*)();
// The library's file name, in lib/bidlark.
constexpr char FileName[] = "libbidlarknet.so";
} // namespace NetworkModule
