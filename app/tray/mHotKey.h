#pragma once

#include <QtGlobal>

// Numbering of the program's global hotkeys. Identifiers are handed out 1, 2,
// ... in registration order and used up even when a registration fails;
// RemoveHotKeys unregisters them all and starts again at 1.
class mHotKey
{
public:
    static mHotKey& instance();

    // Registers (modifiers: 1 Alt, 2 Ctrl, 4 Shift; key: virtual-key code)
    // under the next identifier; non-zero on success.
    int AddHotKey(quintptr hWnd, quint32 modifiers, quint16 key);
    void RemoveHotKeys(quintptr hWnd);

    // The last identifier handed out since the last RemoveHotKeys.
    int gHotKeyCount = 0;
};
