/*
 * Hands out one process-wide hotkey service and supplies an in-memory one that touches no desktop.
 * Callers go through current(), which falls back to a service that refuses each registration until
 * setCurrent() installs another. The recording service keeps accepted registrations in one list
 * shared by registering, unregistering and simulated presses, so a press reaches only what is
 * registered at that moment.
 */
#include "HotkeyService.h"

namespace {
class NullHotkeyService : public HotkeyService
{
public:
    bool registerHotKey(quintptr, int, quint32, quint16) override { return false; }
    bool unregisterHotKey(quintptr, int) override { return false; }
    bool isAvailable() const override { return false; }
    QString reason() const override { return QStringLiteral("no global hotkey service on this desktop"); }
};

// Returns a reference to the pointer itself, so setCurrent() can assign through it.
HotkeyService*& installed()
{
    static HotkeyService* service = nullptr;
    return service;
}
} // namespace

HotkeyService& HotkeyService::current()
{
    static NullHotkeyService fallback;
    return installed() ? *installed() : fallback;
}

void HotkeyService::setCurrent(HotkeyService* service)
{
    // The pointer is stored, not owned: the service must stay alive while installed, and null
    // brings the fallback back.
    installed() = service;
}

bool RecordingHotkeyService::registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey)
{
    const Registration r{window, id, modifiers, virtualKey};
    // Recorded before the checks, so refused attempts appear in calls() too.
    m_calls.append(r);
    if (m_heldElsewhere.contains(qMakePair(modifiers, virtualKey))) {
        m_reason = QStringLiteral("held by another program");
        return false;
    }
    for (const Registration& a : std::as_const(m_active)) {
        // Either clash is enough: the same window and id with another key, or the same combination
        // under another id.
        if ((a.window == window && a.id == id) || (a.modifiers == modifiers && a.virtualKey == virtualKey)) {
            m_reason = QStringLiteral("already registered");
            return false;
        }
    }
    m_active.append(r);
    return true;
}

bool RecordingHotkeyService::unregisterHotKey(quintptr window, int id)
{
    for (qsizetype i = 0; i < m_active.size(); ++i) {
        if (m_active[i].window == window && m_active[i].id == id) {
            m_active.removeAt(i);
            return true;
        }
    }
    m_reason = QStringLiteral("not registered");
    return false;
}

void RecordingHotkeyService::holdElsewhere(quint32 modifiers, quint16 virtualKey)
{
    m_heldElsewhere.append(qMakePair(modifiers, virtualKey));
}

bool RecordingHotkeyService::press(quint32 modifiers, quint16 virtualKey)
{
    for (const Registration& a : std::as_const(m_active)) {
        if (a.modifiers == modifiers && a.virtualKey == virtualKey) {
            Q_EMIT hotKeyPressed(a.window, a.id);
            return true;
        }
    }
    return false;
}
