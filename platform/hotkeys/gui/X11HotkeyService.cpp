/*
 * Turns registered key combinations into passive X key grabs and matches incoming key presses back
 * to the window and identifier they were registered with. Registering rejects duplicates, reads
 * the server's keymap and passes entry and keymap to activate(), which finds the keycode and grabs
 * it. A mapping change seen by the event filter queues regrabAll(), which moves the grabs to the
 * new keycodes. The registration list is the shared state: a keycode of 0 means no grab is held,
 * and releasing a grab relies on the stored keycode together with the current Num Lock mask.
 */
#include "X11HotkeyService.h"

#include "hotkeys/X11Keymap.h"

#include <QGuiApplication>
#include <QStringList>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr quint32 kNumLockKeysym = 0xff7f; // XK_Num_Lock
// XKEYBOARD sends all its events under one event code and tells them apart by
// the second byte; these two mean the keys now carry other symbols.
constexpr quint8 kXkbNewKeyboardNotify = 0;
constexpr quint8 kXkbMapNotify = 1;

// Alt is taken to be Mod1. Ctrl+Shift, flags 2 and 4, becomes Control (4) plus Shift (1), a mask
// of 5.
quint16 xModifiers(quint32 modifiers)
{
    quint16 mask = 0;
    if (modifiers & HotkeyService::Alt) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers & HotkeyService::Control) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & HotkeyService::Shift) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    return mask;
}

// Where Num Lock is varies between servers and keymaps; Mod2 is the usual bit.
quint16 numLockMaskOf(const X11Keymap& keymap)
{
    const quint16 mask = keymap.modifierMaskFor(kNumLockKeysym);
    return mask ? mask : quint16(XCB_MOD_MASK_2);
}

QString keyName(quint16 virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        return QString(QChar(virtualKey));
    }
    if (virtualKey >= 112 && virtualKey <= 135) {
        return QStringLiteral("F%1").arg(virtualKey - 111);
    }
    return QStringLiteral("virtual key %1").arg(virtualKey);
}

quint8 xkbEventBase(xcb_connection_t* connection)
{
    const char name[] = "XKEYBOARD";
    xcb_query_extension_reply_t* reply
        = xcb_query_extension_reply(connection, xcb_query_extension(connection, std::strlen(name), name), nullptr);
    // 0 can stand for "no extension" because X numbers extension events from 64 up.
    const quint8 base = reply && reply->present ? reply->first_event : 0;
    std::free(reply);
    return base;
}

// True for the events that say keys now carry other symbols.
bool isMappingChange(const xcb_generic_event_t* event, quint8 xkbEventBase)
{
    // The top bit marks an event another client sent through SendEvent; without it the type
    // compares equal to that of a real one.
    const quint8 type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        // A change of the pointer buttons arrives as the same event but moves no key, so it is
        // left out.
        return mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER;
    }
    if (xkbEventBase && type == xkbEventBase) {
        const quint8 xkbType = reinterpret_cast<const quint8*>(event)[1];
        return xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify;
    }
    return false;
}
} // namespace

X11HotkeyService::X11HotkeyService(QObject* parent)
    : HotkeyService(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without a connection the object stays inert: m_connection remains null, and registerHotKey()
    // and the destructor return early on that.
    if (!x11 || !x11->connection()) {
        m_reason = QStringLiteral("global hotkeys need an X11 desktop");
        return;
    }
    m_connection = x11->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Qt's xcb platform selects the XKEYBOARD map events on this connection;
    // a server that has them sends those instead of core MappingNotify.
    m_xkbEventBase = xkbEventBase(m_connection);
    // Needs m_connection, which readKeymap() uses, and has to come before the first grab, because
    // grab() builds its masks from this value.
    m_numLockMask = numLockMaskOf(readKeymap());
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService()
{
    if (!m_connection) {
        return;
    }
    // The connection belongs to Qt and stays open, so the server would keep these grabs after the
    // service is gone.
    for (const Registration& r : std::as_const(m_registrations)) {
        if (r.keycode) {
            ungrab(r.keycode, r.modifiers);
        }
    }
    xcb_flush(m_connection);
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

X11Keymap X11HotkeyService::readKeymap() const
{
    // Both requests go out before either reply is awaited, which saves a round trip. The keycode
    // range includes both ends: 8 to 255 asks for 248 keycodes.
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_get_keyboard_mapping_cookie_t keysCookie
        = xcb_get_keyboard_mapping(m_connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1);
    const xcb_get_modifier_mapping_cookie_t modsCookie = xcb_get_modifier_mapping(m_connection);
    xcb_get_keyboard_mapping_reply_t* keys = xcb_get_keyboard_mapping_reply(m_connection, keysCookie, nullptr);
    xcb_get_modifier_mapping_reply_t* mods = xcb_get_modifier_mapping_reply(m_connection, modsCookie, nullptr);
    QList<quint32> keysyms;
    int perKeycode = 0;
    // Without a reply the list stays empty and the count 0, so lookups in the resulting keymap
    // find no key.
    if (keys) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys);
        keysyms = QList<quint32>(syms, syms + xcb_get_keyboard_mapping_keysyms_length(keys));
        perKeycode = keys->keysyms_per_keycode;
    }
    QList<quint8> modifierKeycodes;
    int perModifier = 0;
    if (mods) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods);
        modifierKeycodes = QList<quint8>(codes, codes + xcb_get_modifier_mapping_keycodes_length(mods));
        perModifier = mods->keycodes_per_modifier;
    }
    // The keysym and keycode pointers lead into these replies, so they are freed only after the
    // lists have copied the entries.
    std::free(keys);
    std::free(mods);
    return X11Keymap(setup->min_keycode, perKeycode, std::move(keysyms), perModifier, std::move(modifierKeycodes));
}

QString X11HotkeyService::grab(quint8 keycode, quint16 modifiers)
{
    // A passive grab matches the modifier state exactly, so each lock state needs its own.
    // Ctrl+Shift (5) with Num Lock on Mod2 (16) is grabbed as 5, 7, 21 and 23.
    const quint16 locks[] = {0, XCB_MOD_MASK_LOCK, m_numLockMask, quint16(XCB_MOD_MASK_LOCK | m_numLockMask)};
    for (const quint16 lock : locks) {
        // The checked request waits for the server's answer, so a refusal is known here instead of
        // arriving later as an event.
        xcb_generic_error_t* error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 1, m_root, quint16(modifiers | lock), keycode, XCB_GRAB_MODE_ASYNC,
                XCB_GRAB_MODE_ASYNC));
        if (error) {
            const bool held = error->error_code == XCB_ACCESS;
            std::free(error);
            // Earlier variants may already be held. Releasing all four leaves nothing behind from
            // a refused hotkey.
            ungrab(keycode, modifiers);
            return held ? QStringLiteral("the combination is held by another program")
                        : QStringLiteral("the X server refused the key grab");
        }
    }
    return {};
}

void X11HotkeyService::ungrab(quint8 keycode, quint16 modifiers)
{
    // These must be the same four masks grab() used, so m_numLockMask may change only while no
    // grab is held.
    const quint16 locks[] = {0, XCB_MOD_MASK_LOCK, m_numLockMask, quint16(XCB_MOD_MASK_LOCK | m_numLockMask)};
    for (const quint16 lock : locks) {
        xcb_ungrab_key(m_connection, keycode, m_root, quint16(modifiers | lock));
    }
    xcb_flush(m_connection);
}

QString X11HotkeyService::activate(Registration& registration, const X11Keymap& keymap)
{
    // A virtual key without a keysym gives 0, for which keycodeFor() also returns 0, so both cases
    // end in the message below.
    const quint8 keycode = keymap.keycodeFor(X11Keymap::keysymForVirtualKey(registration.virtualKey));
    if (!keycode) {
        return QStringLiteral("no key for %1 on the current keyboard layout").arg(keyName(registration.virtualKey));
    }
    for (const Registration& other : std::as_const(m_registrations)) {
        // The server accepts a repeated grab from the same client without an error, so the clash
        // has to be found here. Comparing addresses skips the entry itself when regrabAll() passes
        // one from the list, and entries without a grab hold 0 and cannot match.
        if (&other != &registration && other.keycode == keycode && other.modifiers == registration.modifiers) {
            return QStringLiteral("the combination falls on the same key as hotkey %1").arg(other.id);
        }
    }
    QString refused = grab(keycode, registration.modifiers);
    if (refused.isEmpty()) {
        // Set only once all four variants are held; after a refusal the entry keeps 0 and counts
        // as inactive.
        registration.keycode = keycode;
    }
    return refused;
}

bool X11HotkeyService::registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey)
{
    if (!m_connection) {
        return false;
    }
    Registration registration{window, id, virtualKey, xModifiers(modifiers)};
    for (const Registration& other : std::as_const(m_registrations)) {
        if (other.window == window && other.id == id) {
            m_reason = QStringLiteral("identifier already registered");
            return false;
        }
        // Compares virtual keys, not keycodes, so it also finds a registration that has no grab at
        // the moment, which activate() would pass over.
        if (other.virtualKey == virtualKey && other.modifiers == registration.modifiers) {
            m_reason = QStringLiteral("the combination is already registered");
            return false;
        }
    }
    // The mapping is read afresh, so the key is right even while a queued regrabAll() has yet to
    // run.
    const QString refused = activate(registration, readKeymap());
    if (!refused.isEmpty()) {
        m_reason = refused;
        return false;
    }
    m_registrations.append(registration);
    return true;
}

bool X11HotkeyService::unregisterHotKey(quintptr window, int id)
{
    for (qsizetype i = 0; i < m_registrations.size(); ++i) {
        const Registration& r = m_registrations[i];
        if (r.window == window && r.id == id) {
            if (r.keycode) {
                // Has to come before removeAt(), after which r no longer refers to this entry.
                ungrab(r.keycode, r.modifiers);
            }
            m_registrations.removeAt(i);
            return true;
        }
    }
    m_reason = QStringLiteral("identifier not registered");
    return false;
}

void X11HotkeyService::regrabAll()
{
    // Cleared first, so a change reported from here on queues another pass.
    m_regrabPending = false;
    const X11Keymap keymap = readKeymap();
    const quint16 numLockMask = numLockMaskOf(keymap);
    // Typing on another keyboard with the same layout (or through XTEST) also
    // announces a new keyboard: with every key where it was, nothing changes.
    const bool unchanged = numLockMask == m_numLockMask
        && std::all_of(m_registrations.cbegin(), m_registrations.cend(), [&keymap](const Registration& r) {
               // An entry without a grab counts as changed, which is how an inactive hotkey gets
               // its next try.
               return r.keycode && r.keycode == keymap.keycodeFor(X11Keymap::keysymForVirtualKey(r.virtualKey));
           });
    if (unchanged) {
        return;
    }
    // Everything goes first: a key freed by one registration may be the new
    // key of another, and the old grabs use the old Num Lock bit.
    for (Registration& r : m_registrations) {
        if (r.keycode) {
            ungrab(r.keycode, r.modifiers);
            // activate() compares keycodes across the list, so old ones would look like clashes.
            // If two hotkeys with equal modifiers swap keycodes 24 and 38, the first would seem to
            // collide with the second's old key.
            r.keycode = 0;
        }
    }
    m_numLockMask = numLockMask;
    QStringList inactive;
    for (Registration& r : m_registrations) {
        // Entries are tried in registration order, so when two now fall on the same key the
        // earlier one gets it.
        const QString refused = activate(r, keymap);
        if (!refused.isEmpty()) {
            inactive << QStringLiteral("hotkey %1 inactive until the keyboard changes again: %2")
                            .arg(r.id)
                            .arg(refused);
        }
    }
    // Empty when every hotkey is active, which also clears an older reason. It is set before the
    // signal so that receivers can read it.
    m_reason = inactive.join(QStringLiteral("; "));
    Q_EMIT keyboardRemapped();
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<xcb_generic_event_t*>(message);
    if (isMappingChange(event, m_xkbEventBase)) {
        // One change comes as several events; look the keys up once after
        // them. Qt reads these events too, so they are never consumed here.
        if (!m_regrabPending) {
            m_regrabPending = true;
            QMetaObject::invokeMethod(this, &X11HotkeyService::regrabAll, Qt::QueuedConnection);
        }
        return false;
    }
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->root != m_root) {
        return false;
    }
    // Drops the lock, pointer-button and keyboard-group bits: Ctrl+Shift with Num Lock on Mod2
    // arrives as 21 and compares as 5. Mod4 is kept although xModifiers() never sets it, so unless
    // it is the Num Lock bit, a press with it held matches nothing.
    const quint16 state = key->state & ~(XCB_MOD_MASK_LOCK | m_numLockMask)
        & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    for (const Registration& r : std::as_const(m_registrations)) {
        if (r.keycode && r.keycode == key->detail && r.modifiers == state) {
            Q_EMIT hotKeyPressed(r.window, r.id);
            // Returning true consumes the press, so Qt does not handle it as ordinary key input as
            // well.
            return true;
        }
    }
    return false;
}
