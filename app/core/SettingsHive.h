#pragma once

#include "registry/RegistryHive.h"

#include <memory>

// The registry the settings routines work on: the hive file "settings.hive" in
// the program's folder, with the per-user Run key in the autostart folder.
namespace SettingsHive
{
QString path();
// A registry over the hive as it is now; each call sees the current folder.
std::unique_ptr<RegistryHive> open();
} // namespace SettingsHive
