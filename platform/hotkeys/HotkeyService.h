#pragma once

#include <QList>
#include <QObject>

// System-wide hotkeys: a key combination registered for a window under an
// identifier fires hotKeyPressed(window, identifier) on the UI thread while
// any program has the focus. Modifiers use the classic flags (1 Alt, 2 Ctrl,
// 4 Shift); keys are virtual-key codes ("0"-"9" and "A"-"Z" are their
// character codes).
class HotkeyService : public QObject
{
    Q_OBJECT
public:
    enum Modifier : quint32 { Alt = 1, Control = 2, Shift = 4 };

    using QObject::QObject;

    // True on success; false when the combination is held by another program,
    // the key has no equivalent here, or no hotkey service exists (reason()).
    virtual bool registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey) = 0;
    virtual bool unregisterHotKey(quintptr window, int id) = 0;
    // False where global hotkeys cannot be had: no X11 display, or on a
    // Wayland session no desktop portal that binds them (availabilityReported()).
    virtual bool isAvailable() const = 0;
    // Why the last failed call failed, for the log; after keyboardRemapped(),
    // which registrations were left without their combination (empty when none).
    virtual QString reason() const = 0;
    // Gives a registration a stable name and a description for desktops that
    // show the program's hotkeys to the user (the portal's shortcut list);
    // services that have no use for them ignore them.
    virtual void nameHotKey(quintptr window, int id, const QString& name, const QString& description)
    {
        Q_UNUSED(window)
        Q_UNUSED(id)
        Q_UNUSED(name)
        Q_UNUSED(description)
    }

    // The service the program uses; a null service (never available) until set.
    static HotkeyService& current();
    static void setCurrent(HotkeyService* service);

Q_SIGNALS:
    void hotKeyPressed(quintptr window, int id);
    // The keyboard mapping changed (another layout, another keyboard) and the
    // registered combinations were looked up again on their new keys.
    void keyboardRemapped();
    // A service that binds its hotkeys with the desktop after the calls
    // (through the desktop portal) learned whether they work: isAvailable()
    // now says so, and reason() why not.
    void availabilityReported(bool available);
    // Something worth a line in the log that the desktop told the service
    // after the call that caused it.
    void notice(const QString& message);
};

// Records registrations and lets tests press a registered combination.
class RecordingHotkeyService : public HotkeyService
{
    Q_OBJECT
public:
    struct Registration {
        quintptr window;
        int id;
        quint32 modifiers;
        quint16 virtualKey;
        bool operator==(const Registration&) const = default;
    };

    using HotkeyService::HotkeyService;

    bool registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey) override;
    bool unregisterHotKey(quintptr window, int id) override;
    bool isAvailable() const override { return true; }
    QString reason() const override { return m_reason; }

    // Combinations "held by another program": registering them fails.
    void holdElsewhere(quint32 modifiers, quint16 virtualKey);
    // Simulates the user pressing a combination; true when one was registered.
    bool press(quint32 modifiers, quint16 virtualKey);

    const QList<Registration>& active() const { return m_active; }
    // Every register call in order, successful or not.
    const QList<Registration>& calls() const { return m_calls; }

private:
    QList<Registration> m_active;
    QList<Registration> m_calls;
    QList<QPair<quint32, quint16>> m_heldElsewhere;
    QString m_reason;
};
