#pragma once

#include <QString>

// The program's two global hotkeys on the main window: the capture hotkey
// from the stored modifier code ("0" Alt, "1" Ctrl, "2" Shift) and key name
// (its first character's code is the virtual key), then Ctrl+P to show the
// main window. No capture hotkey is registered for any other modifier code or
// an empty key name; Ctrl+P is registered in every case.
namespace ProgramHotkeys {
constexpr quint16 ShowWindowKey = 0x50; // "P"

// Modifier flag for a stored modifier code; 0 when the code is not 0, 1 or 2.
quint32 modifierFlag(const QString& modKey);

void registerAll(quintptr hWnd, const QString& modKey, const QString& keyName);
void unregisterAll(quintptr hWnd);
} // namespace ProgramHotkeys
