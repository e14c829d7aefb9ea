/*
 * Checks a keymap built from flat tables, as an X server sends them, against small hand-written
 * layouts. A helper turns readable rows into those tables, and the tests look up the keycode of a
 * keysym or the mask of the modifier that holds it. Column limits, short lists, the top keycode
 * and the mapping from virtual keys to keysyms are covered too. No X server is needed, and 0
 * stands for "not found".
 */
#include "hotkeys/X11Keymap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
// Keysyms, as the X server names them.
constexpr quint32 kA = 0x61, kD = 0x64, kE = 0x65, kShiftE = 0x45, kQ = 0x71, kP = 0x70;
constexpr quint32 kPeriod = 0x2e, kAmpersand = 0x26, kOne = 0x31, kEuro = 0x20ac;
constexpr quint32 kCyrillicU = 0x6d5, kCyrillicVe = 0x6d7;
constexpr quint32 kNumLock = 0xff7f, kShiftL = 0xffe1, kSuperL = 0xffeb;
constexpr quint8 kMinKeycode = 8;

// Rows of four columns (two groups of unshifted and shifted symbols) for the
// keycodes from 8 on; modifiers as eight rows of two keycodes.
X11Keymap keymap(const std::vector<std::array<quint32, 4>>& rows, const std::array<quint8, 16>& modifiers = {})
{
    // The rows are laid end to end, so column c of keycode k lands at index (k - 8) * 4 + c: the
    // first column of keycode 10 is index 8.
    QList<quint32> keysyms;
    for (const auto& row : rows) {
        keysyms.append(QList<quint32>(row.begin(), row.end()));
    }
    return X11Keymap(kMinKeycode, 4, keysyms, 2, QList<quint8>(modifiers.begin(), modifiers.end()));
}
} // namespace

TEST(X11Keymap, FindsTheKeyOfASymbolInTheFirstGroupBeforeTheSecond)
{
    // A row's keycode is 8 plus its index, so an expected 10 is the third row. The row of zeros
    // checks that an empty column is not taken as a match for keysym 0.
    const struct {
        const char* what;
        std::vector<std::array<quint32, 4>> rows;
        quint32 keysym;
        int keycode;
    } cases[] = {
        {"qwerty", {{kQ, 0, kQ, 0}, {kD, 0, kD, 0}, {kE, kShiftE, kE, kShiftE}}, kE, 10},
        {"dvorak: E moved to the old D key",
         {{kQ, 0, kQ, 0}, {kE, kShiftE, kE, kShiftE}, {kPeriod, 0, kPeriod, 0}},
         kE,
         9},
        {"a shifted symbol counts (the digit row of azerty)", {{kAmpersand, kOne, kAmpersand, kOne}}, kOne, 8},
        {"the lowest keycode wins", {{kP, 0, kP, 0}, {kE, 0, kE, 0}, {kE, 0, kE, 0}}, kE, 9},
        {"second group when the first has no key for it",
         {{kCyrillicU, 0, kE, kShiftE}, {kA, 0, kA, 0}, {kCyrillicVe, 0, kD, 0}},
         kD,
         10},
        {"the first group wins over an earlier key of the second", {{kCyrillicU, 0, kE, 0}, {kE, 0, kE, 0}}, kE, 9},
        {"a Cyrillic layout alone has no key for it", {{kCyrillicU, 0, kCyrillicU, 0}}, kE, 0},
        {"no symbol asks for no key", {{0, 0, 0, 0}}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int(keymap(c.rows).keycodeFor(c.keysym)), c.keycode) << c.what;
    }
}

TEST(X11Keymap, ColumnsPastTheSecondGroupAreNotTheKey)
{
    // Seven columns as servers report them: AltGr levels of the first group
    // come after both groups.
    const QList<quint32> keysyms{kE, kShiftE, kE, kShiftE, kEuro, 0, 0};
    // kEuro sits at index 4, past the four columns of the two groups, so its lookup must give 0
    // although the symbol is in the row.
    const X11Keymap map(kMinKeycode, 7, keysyms, 0, {});
    EXPECT_EQ(int(map.keycodeFor(kE)), 8);
    EXPECT_EQ(int(map.keycodeFor(kEuro)), 0);
}

TEST(X11Keymap, KeepsWithinAShortOrEmptyMapping)
{
    EXPECT_EQ(int(X11Keymap().keycodeFor(kE)), 0);
    EXPECT_EQ(X11Keymap().modifierMaskFor(kNumLock), 0);
    // The last row is cut short: its keycode is not read past the list.
    const X11Keymap cut(kMinKeycode, 4, {kQ, 0, kQ, 0, kE}, 1, {0, 0, 0, 0, 9, 0, 0, 0});
    EXPECT_EQ(int(cut.keycodeFor(kE)), 0);
    // With one slot per modifier, keycode 9 is in row 4 and would give 0x10 if its partial row
    // counted.
    EXPECT_EQ(cut.modifierMaskFor(kE), 0);
    // Keycodes near the top of the range stay in range.
    QList<quint32> full(248 * 2, kQ);
    // Row 247 belongs to keycode 8 + 247 = 255, the largest that fits 8 bits; a counter of that
    // width would wrap to 0 after it.
    full[247 * 2] = kE;
    EXPECT_EQ(int(X11Keymap(kMinKeycode, 2, full, 0, {}).keycodeFor(kE)), 255);
}

TEST(X11Keymap, ModifierBitOfNumLockIsWhereverTheServerPutsIt)
{
    // These rows are keycodes 8, 9 and 10. With two slots per modifier, index i belongs to bit i /
    // 2: keycode 9 at index 9 gives 1 << 4 = 0x10, and keycode 10 at index 10 gives 1 << 5 = 0x20.
    const std::vector<std::array<quint32, 4>> rows{{kShiftL, 0, 0, 0}, {kNumLock, 0, 0, 0}, {kSuperL, kNumLock, 0, 0}};
    const struct {
        const char* what;
        std::array<quint8, 16> modifiers;
        quint16 mask;
    } cases[] = {
        {"on no modifier", {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"Mod2, the usual place", {8, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0}, 0x10},
        {"Mod4, second slot", {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0}, 0x40},
        {"a shifted Num Lock counts too", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0}, 0x20},
        {"a keycode outside the mapping is skipped", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keymap(rows, c.modifiers).modifierMaskFor(kNumLock), c.mask) << c.what;
    }
}

TEST(X11Keymap, VirtualKeysStandForLowerCaseLettersDigitsAndFunctionKeys)
{
    // The zero cases sit right outside the accepted ranges: '@' and '[' border 'A' to 'Z', 111 and
    // 136 border 112 to 135. Function keys run in step, so 135 gives 0xffbe + 23 = 0xffd5.
    const struct {
        quint16 virtualKey;
        quint32 keysym;
    } cases[] = {
        {'A', kA}, {'Z', 0x7a}, {'0', 0x30}, {'9', 0x39}, {112, 0xffbe}, {135, 0xffd5},
        {'@', 0},  {'[', 0},    {'a', 0},    {111, 0},    {136, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11Keymap::keysymForVirtualKey(c.virtualKey), c.keysym) << c.virtualKey;
    }
}
