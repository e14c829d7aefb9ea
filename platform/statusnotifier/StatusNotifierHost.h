#pragma once

#include <optional>

// Which kind of notification area the desktop offers. Qt 6 on Linux shows a
// tray icon as a StatusNotifierItem over D-Bus when a StatusNotifierWatcher
// (org.kde.StatusNotifierWatcher) is on the session bus and says a host is
// registered (KDE Plasma, GNOME with the AppIndicator extension); otherwise it
// docks an XEmbed icon. Such hosts report clicks differently: a left click
// arrives as a plain activation, never as a double click.
namespace StatusNotifierHost
{
// True when the session bus has a StatusNotifierWatcher with a host, the
// condition on which Qt uses its D-Bus tray icon. False without a session
// bus. Each call asks the bus (a question of at most a few seconds).
bool isAvailable();
// Test seam: isAvailable() answers fixed until reset with std::nullopt.
void setFixed(std::optional<bool> available);
} // namespace StatusNotifierHost
