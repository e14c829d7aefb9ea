/*
 * Turns stored hotkey settings into list positions and a new choice back into settings, with the
 * question to put to the user, and checks the reminder text. The key list has one entry for each
 * code from 1 to 135, so position and code differ by one throughout. Nothing is stored here:
 * changeFor() only reports what the caller may do.
 */
#include "HotkeyPreferences.h"

#include <QStringView>

#include <algorithm>

namespace {
QString namedKey(int code)
{
    switch (code) {
    case 3: return QStringLiteral("CANCEL");
    case 8: return QStringLiteral("BACKSPACE");
    case 9: return QStringLiteral("TAB");
    case 12: return QStringLiteral("CLEAR");
    case 13: return QStringLiteral("ENTER");
    case 19: return QStringLiteral("PAUSE");
    case 20: return QStringLiteral("CAPS LOCK");
    case 27: return QStringLiteral("ESC");
    case 32: return QStringLiteral("SPACEBAR");
    case 33: return QStringLiteral("PAGE UP");
    case 34: return QStringLiteral("PAGE DOWN");
    case 35: return QStringLiteral("END");
    case 36: return QStringLiteral("HOME");
    case 37: return QStringLiteral("LEFT ARROW");
    case 38: return QStringLiteral("UP ARROW");
    case 39: return QStringLiteral("RIGHT ARROW");
    case 40: return QStringLiteral("DOWN ARROW");
    case 41: return QStringLiteral("SELECT");
    case 43: return QStringLiteral("EXECUTE");
    case 44: return QStringLiteral("PRINT SCREEN");
    case 45: return QStringLiteral("INS");
    case 46: return QStringLiteral("DEL");
    case 47: return QStringLiteral("HELP");
    case 91: return QStringLiteral("Left Windows key");
    case 92: return QStringLiteral("Right Windows key");
    case 93: return QStringLiteral("Applications key");
    default: break;
    }
    // The codes of digits and capital letters equal their character codes, so 69 gives "E".
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) {
        return QString(QChar(code));
    }
    // F1 to F24: 112 - 111 = 1 and 135 - 111 = 24.
    if (code >= 112 && code <= 135) {
        return QStringLiteral("F%1").arg(code - 111);
    }
    return {};
}
} // namespace

const QStringList& HotkeyPreferences::modifierNames()
{
    static const QStringList names = {QStringLiteral("Alt"), QStringLiteral("Ctrl"), QStringLiteral("Shift")};
    return names;
}

const QStringList& HotkeyPreferences::keyNames()
{
    static const QStringList names = [] {
        QStringList list;
        // Unnamed codes are appended as empty strings too; skipping them would shift the later
        // positions.
        for (int code = 1; code <= 135; ++code) {
            list.append(namedKey(code));
        }
        return list;
    }();
    return names;
}

QString HotkeyPreferences::keyNameForCode(int code)
{
    return code >= 1 && code <= 135 ? keyNames().at(code - 1) : QString();
}

HotkeyPreferences::Selection HotkeyPreferences::selectionFor(const QString& modKey, const QString& keyName)
{
    // The fallback: 1 is Ctrl, and "E" is code 69, so position 68.
    Selection selection{1, 'E' - 1};
    bool ok = false;
    const int modifier = modKey.toInt(&ok);
    // Only the first character counts, read as a key code; an empty name gives 0, which fails the
    // range test below.
    const int code = keyName.isEmpty() ? 0 : keyName.at(0).unicode();
    if (ok && modifier >= 0 && modifier <= 2 && code >= 1 && code <= 135 && !keyNameForCode(code).isEmpty()) {
        selection = {modifier, code - 1};
    }
    return selection;
}

HotkeyPreferences::Change HotkeyPreferences::changeFor(
    const QString& storedModKey, const QString& storedKeyName, int modifierIndex, int keyPosition)
{
    Change change;
    if (modifierIndex < 0 || modifierIndex > 2 || keyPosition < 0 || keyPosition >= 135) {
        return change; // nothing chosen in one of the lists
    }
    change.newKeyName = keyNames().at(keyPosition);
    change.newModKey = QString::number(modifierIndex);
    bool ok = false;
    const int storedModifier = storedModKey.toInt(&ok);
    // Without ok, a stored text that is no number would read as 0 and pass for Alt.
    if (ok && storedModifier == modifierIndex && storedKeyName == change.newKeyName) {
        return change;
    }
    change.ask = true;
    change.question = QStringLiteral("Are you Sure you want to change your scheduling hotkey to ")
        + modifierNames().at(modifierIndex) + QLatin1Char('+') + change.newKeyName;
    // Only digits and letters have one-character names, so choosing F5 still raises the question
    // but cannot be applied.
    change.canApply = change.newKeyName.size() == 1;
    return change;
}

std::optional<qint16> HotkeyPreferences::parseReminderMinutes(const QString& text)
{
    // One to five ASCII digits, with ASCII white space around them.
    const auto isBlank = [](QChar c) {
        // trimmed() would also take off other Unicode spaces, such as the no-break space, which
        // are refused here.
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isBlank(text.at(first))) {
        ++first;
    }
    while (end > first && isBlank(text.at(end - 1))) {
        --end;
    }
    const QStringView digits = QStringView(text).sliced(first, end - first);
    // Five digits at most keep toInt() within range: 99999 passes here and fails the 32767 test
    // below, while "000015" is refused for its length. Signs are refused as well.
    if (digits.isEmpty() || digits.size() > 5
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    const int minutes = digits.toInt();
    if (minutes > 32767) {
        return std::nullopt;
    }
    return qint16(minutes);
}
