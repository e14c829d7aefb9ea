/*
 * Routes hotkey presses to callbacks: HotkeyService signals a window and an identifier, WindowProc
 * ignores other windows' presses, and the binding table picks the callback to run.
 */
#include "WindowHook.h"

#include "core/AppContext.h"
#include "hotkeys/HotkeyService.h"


WindowHook& WindowHook::instance()
{
    static WindowHook hook;
    return hook;
}

void WindowHook::install(quintptr hWnd)
{
    // Dropping any earlier connection first keeps a second install from running each command twice
    // per press.
    remove();
    m_window = hWnd;
    m_connection = connect(&HotkeyService::current(), &HotkeyService::hotKeyPressed, this,
        [this](quintptr window, int id) { WindowProc(window, id); });
}

void WindowHook::remove()
{
    if (m_connection) {
        disconnect(m_connection);
    }
    m_connection = {};
    m_window = 0;
}

void WindowHook::bind(int id, Command command)
{
    m_bindings.insert(id, command);
}

void WindowHook::clearBindings()
{
    m_bindings.clear();
}

WindowHook::Command WindowHook::commandFor(int id) const
{
    return m_bindings.value(id, Command::None);
}

bool WindowHook::WindowProc(quintptr hWnd, int id)
{
    if (hWnd != m_window) {
        return false;
    }
    switch (commandFor(id)) {
    case Command::Capture:
        if (onCapture) {
            onCapture();
        }
        break;
    case Command::ShowWindow:
        // Set before the callback test, so the flag changes even when onShowWindow is empty.
        AppContext::instance().gSetupDone = true;
        if (onShowWindow) {
            onShowWindow();
        }
        break;
    case Command::None:
        break;
    }
    // Also true for an unbound identifier, since only the window decides the result.
    return true;
}
