/*
 * Registers the program's global hotkeys for a window and ties them to commands. AddHotKey comes
 * first, then the current gHotKeyCount serves as the new hotkey's id for both WindowHook and
 * HotkeyService. Registration and bindings are therefore removed together.
 */
#include "ProgramHotkeys.h"

#include "WindowHook.h"
#include "hotkeys/HotkeyService.h"
#include "mHotKey.h"

quint32 ProgramHotkeys::modifierFlag(const QString& modKey)
{
    if (modKey == QLatin1String("0")) {
        return HotkeyService::Alt;
    }
    if (modKey == QLatin1String("1")) {
        return HotkeyService::Control;
    }
    if (modKey == QLatin1String("2")) {
        return HotkeyService::Shift;
    }
    return 0;
}

void ProgramHotkeys::registerAll(quintptr hWnd, const QString& modKey, const QString& keyName)
{
    mHotKey& hotKeys = mHotKey::instance();
    WindowHook& hook = WindowHook::instance();
    const quint32 modifiers = modifierFlag(modKey);
    // A zero modifier means an unknown code. With "1" and "G" the hotkey is Control with code
    // 0x47.
    if (modifiers != 0 && !keyName.isEmpty()) {
        hotKeys.AddHotKey(hWnd, modifiers, keyName.at(0).unicode());
        // The id must be read before the next AddHotKey, or the command would be bound to another
        // hotkey.
        hook.bind(hotKeys.gHotKeyCount, WindowHook::Command::Capture);
        HotkeyService::current().nameHotKey(
            hWnd, hotKeys.gHotKeyCount, QStringLiteral("capture"),
            QStringLiteral("Add Gavelnote: capture the auction pages open in the browser"));
    }
    hotKeys.AddHotKey(hWnd, HotkeyService::Control, ShowWindowKey);
    hook.bind(hotKeys.gHotKeyCount, WindowHook::Command::ShowWindow);
    HotkeyService::current().nameHotKey(hWnd, hotKeys.gHotKeyCount, QStringLiteral("show-window"),
                                        QStringLiteral("Open Bidlark: show the main window"));
}

void ProgramHotkeys::unregisterAll(quintptr hWnd)
{
    mHotKey::instance().RemoveHotKeys(hWnd);
    WindowHook::instance().clearBindings();
}
