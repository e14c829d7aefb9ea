#pragma once

#include <QString>

// A hotkey in the trigger syntax of the desktop portal's shortcuts
// ("CTRL+SHIFT+E"): the modifiers named in the order Ctrl, Alt, Shift, then
// the key. Letters are written in capitals, digits as themselves and function
// keys as F1-F24; any other key has no trigger and gives an empty string.
// Modifiers use HotkeyService's flags (1 Alt, 2 Ctrl, 4 Shift).
namespace PortalTrigger
{
QString of(quint32 modifiers, quint16 virtualKey);
}
