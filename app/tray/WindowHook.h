#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>

#include <functional>

// The main window's hotkey handling: while installed, a hotkey press for the
// main window runs the command its identifier was registered for. The capture
// hotkey and the show-window hotkey remember their identifiers when they are
// registered, so Ctrl+P shows the window even when no capture hotkey was
// registered before it.
class WindowHook : public QObject
{
    Q_OBJECT
public:
    enum class Command { None, Capture, ShowWindow };

    static WindowHook& instance();

    void install(quintptr hWnd);
    void remove();
    bool isInstalled() const { return m_connection; }

    // Which command an identifier runs; set by the code that registers it.
    void bind(int id, Command command);
    void clearBindings();
    Command commandFor(int id) const;

    std::function<void()> onCapture;
    std::function<void()> onShowWindow;

    // Handles one hotkey message; true when it was for the hooked window.
    bool WindowProc(quintptr hWnd, int id);

private:
    quintptr m_window = 0;
    QMetaObject::Connection m_connection;
    QHash<int, Command> m_bindings;
};
