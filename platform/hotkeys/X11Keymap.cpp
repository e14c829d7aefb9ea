/*
 * Searches a copied X key mapping in both directions a hotkey needs: from a keysym to the key that
 * types it, and from a keysym to the modifier bit its key sits on. Both lookups go through
 * carries(), which treats the flat keysym list as one row per keycode and does the bounds
 * checking.
 */
#include "X11Keymap.h"

#include <utility>

namespace {
constexpr quint32 kLetterKeysymBase = 0x61; // XK_a
constexpr quint32 kF1Keysym = 0xffbe; // XK_F1
constexpr quint16 kVirtualKeyF1 = 112;
constexpr quint16 kVirtualKeyF24 = 135;
constexpr int kModifierCount = 8;
} // namespace

// Negative counts become 0, which leaves the lookups with nothing to search.
X11Keymap::X11Keymap(quint8 minKeycode, int keysymsPerKeycode, QList<quint32> keysyms, int keycodesPerModifier,
                     QList<quint8> modifierKeycodes)
    : m_minKeycode(minKeycode)
    , m_keysymsPerKeycode(qMax(keysymsPerKeycode, 0))
    , m_keysyms(std::move(keysyms))
    , m_keycodesPerModifier(qMax(keycodesPerModifier, 0))
    , m_modifierKeycodes(std::move(modifierKeycodes))
{
}

bool X11Keymap::carries(int keycode, quint32 keysym, int firstColumn, int columns) const
{
    // With a lowest keycode of 8 and 4 keysyms per keycode, keycode 10 has its row at entries 8 to
    // 11. A row that is not wholly in the list counts as absent.
    const qsizetype row = qsizetype(keycode - m_minKeycode) * m_keysymsPerKeycode;
    if (keycode < m_minKeycode || row + m_keysymsPerKeycode > m_keysyms.size()) {
        return false;
    }
    for (int column = firstColumn; column < qMin(firstColumn + columns, m_keysymsPerKeycode); ++column) {
        if (m_keysyms[row + column] == keysym) {
            return true;
        }
    }
    return false;
}

quint8 X11Keymap::keycodeFor(quint32 keysym) const
{
    // Keysym 0 marks an unused entry, so searching for it would match an empty slot. The count
    // must be nonzero for the division below.
    if (!keysym || m_keysymsPerKeycode == 0) {
        return 0;
    }
    const int lastKeycode = qMin(m_minKeycode + int(m_keysyms.size() / m_keysymsPerKeycode) - 1, 255);
    // The first group before the second (a Latin layout beside a Cyrillic
    // one, say); the columns after those two groups hold other shift levels.
    for (const int firstColumn : {0, 2}) {
        for (int keycode = m_minKeycode; keycode <= lastKeycode; ++keycode) {
            if (carries(keycode, keysym, firstColumn, 2)) {
                return quint8(keycode);
            }
        }
    }
    return 0;
}

quint16 X11Keymap::modifierMaskFor(quint32 keysym) const
{
    for (int modifier = 0; modifier < kModifierCount; ++modifier) {
        for (int k = 0; k < m_keycodesPerModifier; ++k) {
            // With 4 entries per modifier, Mod2 (index 4) owns entries 16 to 19 and yields the
            // mask 1 << 4 = 16.
            const qsizetype at = qsizetype(modifier) * m_keycodesPerModifier + k;
            if (at < m_modifierKeycodes.size() && m_modifierKeycodes[at] != 0
                && carries(m_modifierKeycodes[at], keysym, 0, m_keysymsPerKeycode)) {
                return quint16(1u << modifier);
            }
        }
    }
    return 0;
}

quint32 X11Keymap::keysymForVirtualKey(quint16 virtualKey)
{
    if (virtualKey >= '0' && virtualKey <= '9') {
        return virtualKey; // XK_0 .. XK_9
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return kLetterKeysymBase + (virtualKey - 'A');
    }
    if (virtualKey >= kVirtualKeyF1 && virtualKey <= kVirtualKeyF24) {
        return kF1Keysym + (virtualKey - kVirtualKeyF1);
    }
    return 0;
}
