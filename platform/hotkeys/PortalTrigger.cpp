/*
 * Builds the portal's text form of a hotkey from modifier flags and a virtual-key code, looking
 * the key up first and then putting the modifiers before it.
 */
#include "PortalTrigger.h"

#include "HotkeyService.h"

#include <QStringList>

namespace
{
constexpr quint16 kVirtualKeyF1 = 112;
constexpr quint16 kVirtualKeyF24 = 135;

QString keyName(quint16 virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        return QString(QChar(virtualKey));
    }
    if (virtualKey >= kVirtualKeyF1 && virtualKey <= kVirtualKeyF24) {
        // The code's distance from F1 plus one is the number: 112 gives F1, 123 gives F12.
        return QStringLiteral("F%1").arg(virtualKey - kVirtualKeyF1 + 1);
    }
    return {};
}
} // namespace

QString PortalTrigger::of(quint32 modifiers, quint16 virtualKey)
{
    const QString key = keyName(virtualKey);
    // Tested before any modifier is added, so an unsupported key never yields half a trigger such
    // as "CTRL+".
    if (key.isEmpty()) {
        return {};
    }
    QStringList parts;
    if (modifiers & HotkeyService::Control) {
        parts << QStringLiteral("CTRL");
    }
    if (modifiers & HotkeyService::Alt) {
        parts << QStringLiteral("ALT");
    }
    if (modifiers & HotkeyService::Shift) {
        parts << QStringLiteral("SHIFT");
    }
    parts << key;
    return parts.join(QLatin1Char('+'));
}
