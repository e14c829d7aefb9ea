#pragma once

#include "hotkeys/HotkeyService.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

struct xcb_connection_t;

// Global hotkeys on X11: a passive key grab on the root window for each
// registration, also with Caps Lock and Num Lock held so the hotkey keeps
// working while either is on. Key presses arrive through Qt's native event
// filter on the UI thread.
class X11HotkeyService : public HotkeyService, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Uses the X11 connection of the running QGuiApplication; isAvailable() is
    // false when the application does not run on X11.
    explicit X11HotkeyService(QObject* parent = nullptr);
    ~X11HotkeyService() override;

    bool registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey) override;
    bool unregisterHotKey(quintptr window, int id) override;
    bool isAvailable() const override { return m_connection != nullptr; }
    QString reason() const override { return m_reason; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        quint8 keycode;
        quint16 modifiers; // X modifier mask without the lock bits
    };
    quint8 keycodeFor(quint16 virtualKey) const;
    bool grab(const Grab& g);
    void ungrab(const Grab& g);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint16 m_numLockMask = 0;
    QHash<QPair<quintptr, int>, Grab> m_grabs;
    QString m_reason;
};
