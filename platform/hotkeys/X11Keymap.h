#pragma once

#include <QList>
#include <QtGlobal>

// A snapshot of an X server's key mapping as the core protocol reports it: the
// keysyms of each keycode (first the unshifted and shifted symbols of the
// first group, then further columns) and the keycodes on each of the eight
// modifiers (Shift, Lock, Control, Mod1 .. Mod5). It holds plain numbers and
// includes no X header, so the lookups are built and tested anywhere.
class X11Keymap
{
public:
    X11Keymap() = default;
    // keysyms: keysymsPerKeycode entries per keycode, from minKeycode on.
    // modifierKeycodes: keycodesPerModifier entries per modifier, 0 for none.
    X11Keymap(quint8 minKeycode, int keysymsPerKeycode, QList<quint32> keysyms, int keycodesPerModifier,
              QList<quint8> modifierKeycodes);

    // The lowest keycode that types keysym unshifted or shifted in the first
    // group, else in the second group; 0 when no key does.
    quint8 keycodeFor(quint32 keysym) const;
    // The mask of the first modifier that holds a key carrying keysym in any
    // column (Num Lock sits on Mod2 on most servers, but not all); 0 when none.
    quint16 modifierMaskFor(quint32 keysym) const;

    // The keysym a virtual-key code stands for: "0"-"9", "A"-"Z" (their lower
    // case keysyms) and F1-F24; 0 for any other code.
    static quint32 keysymForVirtualKey(quint16 virtualKey);

private:
    bool carries(int keycode, quint32 keysym, int firstColumn, int columns) const;

    int m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
    QList<quint32> m_keysyms;
    int m_keycodesPerModifier = 0;
    QList<quint8> m_modifierKeycodes;
};
