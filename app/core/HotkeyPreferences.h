#pragma once

#include <QStringList>

#include <optional>

// The hotkey and reminder-time choices of the preference pages.
namespace HotkeyPreferences {
// "Alt", "Ctrl", "Shift": list position = stored modifier code.
const QStringList& modifierNames();
// 135 key names, list position = virtual-key code - 1; codes without a name
// have an empty entry.
const QStringList& keyNames();
QString keyNameForCode(int code);

struct Selection {
    int modifierIndex;
    int keyPosition;
};
// The list positions to show for the stored modifier code and key name;
// Ctrl and "E" when either is empty or out of range.
Selection selectionFor(const QString& modKey, const QString& keyName);

struct Change {
    bool ask = false;     // a question is due
    QString question;     // the question's text
    bool canApply = false; // a Yes stores and re-registers
    QString newKeyName;
    QString newModKey;
};
// What choosing list positions does against the stored combination.
Change changeFor(const QString& storedModKey, const QString& storedKeyName, int modifierIndex, int keyPosition);

// Minutes for the reminder time: a whole number from 0 to 32767 (0: at the end).
std::optional<qint16> parseReminderMinutes(const QString& text);
} // namespace HotkeyPreferences
