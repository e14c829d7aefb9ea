#pragma once

#include "hotkeys/HotkeyService.h"

#include <QAbstractNativeEventFilter>
#include <QList>

class X11Keymap;
struct xcb_connection_t;

// Global hotkeys on X11: a passive key grab on the root window for each
// registration, also with Caps Lock and Num Lock held so the hotkey keeps
// working while either is on. Key presses arrive through Qt's native event
// filter on the UI thread.
//
// A grab holds a keycode, but a registration is kept by its virtual key: when
// the keyboard mapping changes (another layout, a new keyboard), every grab is
// released and the keys are looked up and grabbed again. A registration whose
// key the new layout lacks, or whose combination another program now holds,
// stays recorded without a grab and is tried again on the next change.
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
    struct Registration {
        quintptr window;
        int id;
        quint16 virtualKey;
        quint16 modifiers; // X modifier mask without the lock bits
        quint8 keycode = 0; // 0 while the registration has no grab
    };

    X11Keymap readKeymap() const;
    // Looks the key up and grabs it; the reason it cannot, or an empty string.
    QString activate(Registration& registration, const X11Keymap& keymap);
    QString grab(quint8 keycode, quint16 modifiers);
    void ungrab(quint8 keycode, quint16 modifiers);
    void regrabAll();

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint16 m_numLockMask = 0;
    quint8 m_xkbEventBase = 0; // event code of the XKEYBOARD extension, 0 without it
    bool m_regrabPending = false;
    QList<Registration> m_registrations;
    QString m_reason;
};
