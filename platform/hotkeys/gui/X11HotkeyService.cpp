#include "X11HotkeyService.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
constexpr quint32 kLetterKeysymBase = 0x61; // XK_a
constexpr quint32 kNumLockKeysym = 0xff7f;  // XK_Num_Lock

// The keysym that a virtual-key code stands for; 0 when it has none here.
quint32 keysymFor(quint16 virtualKey)
{
    if (virtualKey >= '0' && virtualKey <= '9') {
        return virtualKey; // XK_0 .. XK_9
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return kLetterKeysymBase + (virtualKey - 'A');
    }
    if (virtualKey >= 112 && virtualKey <= 135) {
        return 0xffbe + (virtualKey - 112); // XK_F1 ..
    }
    return 0;
}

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
} // namespace

X11HotkeyService::X11HotkeyService(QObject* parent)
    : HotkeyService(parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        m_reason = QStringLiteral("global hotkeys need an X11 desktop");
        return;
    }
    m_connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;

    // Which modifier bit Num Lock sits on varies; look it up once.
    xcb_get_modifier_mapping_reply_t* modmap
        = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (modmap) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modmap);
        const int perModifier = modmap->keycodes_per_modifier;
        xcb_get_keyboard_mapping_reply_t* kmap = xcb_get_keyboard_mapping_reply(m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        if (kmap) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(kmap);
            const int perCode = kmap->keysyms_per_keycode;
            for (int mod = 0; mod < 8 && !m_numLockMask; ++mod) {
                for (int k = 0; k < perModifier; ++k) {
                    const xcb_keycode_t code = codes[mod * perModifier + k];
                    if (code < setup->min_keycode || code > setup->max_keycode) {
                        continue;
                    }
                    const int row = (code - setup->min_keycode) * perCode;
                    for (int s = 0; s < perCode; ++s) {
                        if (syms[row + s] == kNumLockKeysym) {
                            m_numLockMask = quint16(1u << mod);
                        }
                    }
                }
            }
            std::free(kmap);
        }
        std::free(modmap);
    }
    if (!m_numLockMask) {
        m_numLockMask = XCB_MOD_MASK_2;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService()
{
    if (!m_connection) {
        return;
    }
    for (const Grab& g : std::as_const(m_grabs)) {
        ungrab(g);
    }
    xcb_flush(m_connection);
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

quint8 X11HotkeyService::keycodeFor(quint16 virtualKey) const
{
    const quint32 keysym = keysymFor(virtualKey);
    if (!keysym || !m_connection) {
        return 0;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    xcb_get_keyboard_mapping_reply_t* kmap = xcb_get_keyboard_mapping_reply(m_connection,
        xcb_get_keyboard_mapping(m_connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr);
    if (!kmap) {
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(kmap);
    const int perCode = kmap->keysyms_per_keycode;
    quint8 found = 0;
    for (int code = setup->min_keycode; code <= setup->max_keycode && !found; ++code) {
        const int row = (code - setup->min_keycode) * perCode;
        // The first two columns hold the unshifted and shifted symbols.
        for (int s = 0; s < qMin(perCode, 2); ++s) {
            if (syms[row + s] == keysym) {
                found = quint8(code);
                break;
            }
        }
    }
    std::free(kmap);
    return found;
}

bool X11HotkeyService::grab(const Grab& g)
{
    const quint16 locks[] = {0, XCB_MOD_MASK_LOCK, m_numLockMask, quint16(XCB_MOD_MASK_LOCK | m_numLockMask)};
    for (const quint16 lock : locks) {
        xcb_generic_error_t* error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 1, m_root, quint16(g.modifiers | lock), g.keycode,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            const bool held = error->error_code == XCB_ACCESS;
            std::free(error);
            ungrab(g);
            m_reason = held ? QStringLiteral("the combination is held by another program")
                            : QStringLiteral("the X server refused the key grab");
            return false;
        }
    }
    return true;
}

void X11HotkeyService::ungrab(const Grab& g)
{
    const quint16 locks[] = {0, XCB_MOD_MASK_LOCK, m_numLockMask, quint16(XCB_MOD_MASK_LOCK | m_numLockMask)};
    for (const quint16 lock : locks) {
        xcb_ungrab_key(m_connection, g.keycode, m_root, quint16(g.modifiers | lock));
    }
    xcb_flush(m_connection);
}

bool X11HotkeyService::registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey)
{
    if (!m_connection) {
        return false;
    }
    const auto slot = qMakePair(window, id);
    if (m_grabs.contains(slot)) {
        m_reason = QStringLiteral("identifier already registered");
        return false;
    }
    const Grab g{keycodeFor(virtualKey), xModifiers(modifiers)};
    if (!g.keycode) {
        m_reason = QStringLiteral("no key on this keyboard for virtual key %1").arg(virtualKey);
        return false;
    }
    for (const Grab& other : std::as_const(m_grabs)) {
        if (other.keycode == g.keycode && other.modifiers == g.modifiers) {
            m_reason = QStringLiteral("the combination is already registered");
            return false;
        }
    }
    if (!grab(g)) {
        return false;
    }
    m_grabs.insert(slot, g);
    return true;
}

bool X11HotkeyService::unregisterHotKey(quintptr window, int id)
{
    const auto it = m_grabs.find(qMakePair(window, id));
    if (it == m_grabs.end()) {
        m_reason = QStringLiteral("identifier not registered");
        return false;
    }
    ungrab(*it);
    m_grabs.erase(it);
    return true;
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->root != m_root) {
        return false;
    }
    const quint16 state = key->state & ~(XCB_MOD_MASK_LOCK | m_numLockMask)
        & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it->keycode == key->detail && it->modifiers == state) {
            Q_EMIT hotKeyPressed(it.key().first, it.key().second);
            return true;
        }
    }
    return false;
}
