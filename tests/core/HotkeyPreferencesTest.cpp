/*
 * Checks the rules behind the hotkey and reminder settings: the lists of keys and modifiers, which
 * entries the stored values select, what a new choice leads to, and which minute texts are
 * accepted. Selections are positions in the two lists, while the settings hold a modifier number
 * and a key name. selectionFor goes from stored values to positions, and changeFor goes from
 * positions back to the values to store.
 */
#include "core/HotkeyPreferences.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace HotkeyPreferences;

TEST(HotkeyPreferences, KeyTable)
{
    const QStringList& names = keyNames();
    // One entry for each key code from 1 to 135. Codes without a name keep an empty entry, because
    // dropping one would shift the names after it.
    ASSERT_EQ(names.size(), 135);
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {1, ""}, {3, "CANCEL"}, {8, "BACKSPACE"}, {32, "SPACEBAR"}, {44, "PRINT SCREEN"}, {47, "HELP"},
        {48, "0"}, {57, "9"}, {65, "A"}, {69, "E"}, {90, "Z"}, {91, "Left Windows key"}, {93, "Applications key"},
        {94, ""}, {111, ""}, {112, "F1"}, {116, "F5"}, {135, "F24"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names.at(c.code - 1), QString::fromLatin1(c.name)) << c.code;
    }
    // The order matters, as the position in this list is the stored modifier number: 0 is Alt, 1
    // is Ctrl and 2 is Shift.
    EXPECT_EQ(modifierNames(), (QStringList{QStringLiteral("Alt"), QStringLiteral("Ctrl"), QStringLiteral("Shift")}));
}

TEST(HotkeyPreferences, SelectionOfStoredValues)
{
    // A key's position is its code less 1: "E" has code 69 and sits at 68. One bad value resets
    // both halves, so "3" with "R" gives Ctrl and "E", not Ctrl and "R". Key names are matched
    // with their case, so "e" is not found.
    const struct {
        const char* modKey;
        const char* keyName;
        int modifier;
        int position;
    } cases[] = {
        {"1", "E", 1, 68}, {"0", "R", 0, 81}, {"2", "5", 2, 52},
        // Empty or out of range: Ctrl and "E".
        {"", "E", 1, 68}, {"3", "R", 1, 68}, {"x", "R", 1, 68}, {"0", "", 1, 68}, {"0", "e", 1, 68},
    };
    for (const auto& c : cases) {
        const Selection s = selectionFor(QString::fromLatin1(c.modKey), QString::fromLatin1(c.keyName));
        EXPECT_EQ(s.modifierIndex, c.modifier) << c.modKey << "/" << c.keyName;
        EXPECT_EQ(s.keyPosition, c.position) << c.modKey << "/" << c.keyName;
    }
}

TEST(HotkeyPreferences, ChangingTheHotkey)
{
    // Alt + R from Ctrl + E: asked, and a Yes applies.
    Change c = changeFor(QStringLiteral("1"), QStringLiteral("E"), 0, 'R' - 1);
    EXPECT_TRUE(c.ask);
    EXPECT_EQ(c.question, QStringLiteral("Are you Sure you want to change your scheduling hotkey to Alt+R"));
    EXPECT_TRUE(c.canApply);
    EXPECT_EQ(c.newKeyName, QStringLiteral("R"));
    EXPECT_EQ(c.newModKey, QStringLiteral("0"));

    // Ctrl + F5: asked, but a Yes changes nothing.
    c = changeFor(QStringLiteral("1"), QStringLiteral("E"), 1, 116 - 1);
    EXPECT_TRUE(c.ask);
    EXPECT_FALSE(c.canApply);

    // An entry without a name: the question names only the modifier and "+".
    c = changeFor(QStringLiteral("1"), QStringLiteral("E"), 2, 0);
    EXPECT_EQ(c.question, QStringLiteral("Are you Sure you want to change your scheduling hotkey to Shift+"));
    EXPECT_FALSE(c.canApply);

    // The current combination again: no question.
    c = changeFor(QStringLiteral("1"), QStringLiteral("E"), 1, 'E' - 1);
    EXPECT_FALSE(c.ask);

    // No selection in a list: nothing happens.
    EXPECT_FALSE(changeFor(QStringLiteral("1"), QStringLiteral("E"), -1, 3).ask);
    EXPECT_FALSE(changeFor(QStringLiteral("1"), QStringLiteral("E"), 1, -1).ask);
}

TEST(HotkeyPreferences, ReminderMinutes)
{
    // Blanks, tabs and line ends around the number are dropped, but what remains must be digits: a
    // sign, a decimal point or a blank inside refuses it. 32767 is the highest value accepted.
    // "012345" is refused although its value would fit, while "00" passes as 0.
    const struct {
        const char* text;
        int minutes; // -1: refused
    } cases[] = {
        {"720", 720},  {"1", 1},   {"32767", 32767}, {" 60 ", 60}, {"0", 0},    {"00", 0},
        {"32768", -1}, {"-5", -1}, {"", -1},         {"12.5", -1}, {"abc", -1}, {"99999999999", -1},
        {"\t15\r\n", 15}, {"   ", -1}, {"1 2", -1}, {"+5", -1}, {"012345", -1}, {"5x", -1},
    };
    for (const auto& c : cases) {
        const auto parsed = parseReminderMinutes(QString::fromLatin1(c.text));
        if (c.minutes >= 0) {
            // Stops the test when there is no value, since the next line reads it.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.minutes);
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
}
