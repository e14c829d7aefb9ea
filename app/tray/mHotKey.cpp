/*
 * Numbers hotkeys from a running count and registers them with HotkeyService, so that
 * RemoveHotKeys can undo them by walking the same numbers.
 */
#include "mHotKey.h"

#include "core/TraceLog.h"
#include "hotkeys/HotkeyService.h"

mHotKey& mHotKey::instance()
{
    static mHotKey hotKeys;
    return hotKeys;
}

int mHotKey::AddHotKey(quintptr hWnd, quint32 modifiers, quint16 key)
{
    ++gHotKeyCount;
    HotkeyService& service = HotkeyService::current();
    const bool ok = service.registerHotKey(hWnd, gHotKeyCount, modifiers, key);
    if (!ok) {
        traceLog(QStringLiteral("hotkey %1 not registered: %2").arg(gHotKeyCount).arg(service.reason()));
    }
    return ok ? 1 : 0;
}

void mHotKey::RemoveHotKeys(quintptr hWnd)
{
    // Failed registrations are included: after three AddHotKey calls, 1, 2 and 3 are all tried.
    for (int id = 1; id <= gHotKeyCount; ++id) {
        HotkeyService::current().unregisterHotKey(hWnd, id);
    }
    gHotKeyCount = 0;
}
