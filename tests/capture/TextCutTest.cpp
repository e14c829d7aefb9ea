/*
 * Pins the edges of the text cutting functions and of URLEncode with tables of inputs and expected
 * results. The cuts signal failure by raising an AppError, which attempt turns into an empty
 * optional, so one table can hold both successes and failures. In those tables a null expected
 * text stands for a failure and "" for a successful empty cut. The last test also checks the trace
 * line that URLEncode writes to log.log.
 */
#include "capture/TextCut.h"
#include "capture/URLEncode.h"
#include "core/AppContext.h"
#include "core/AppError.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace TextCut;

namespace
{
constexpr auto kExact = Qt::CaseSensitive;
constexpr auto kAnyCase = Qt::CaseInsensitive;

// The cut's text, or nullopt when it raised error 5.
template <typename Cut> std::optional<QString> attempt(Cut cut)
{
    try {
        return cut();
    } catch (const AppError& error) {
        // These checks must be EXPECT: a failing ASSERT returns without a value, which does not
        // compile in a function that returns one.
        EXPECT_EQ(error.number(), 5);
        EXPECT_EQ(error.description(), "Invalid procedure call or argument");
        return std::nullopt;
    }
}
} // namespace

// With the marker at position p, counted from 1 and 0 when absent, the cut keeps length - p -
// start + 1 characters from the end. For "abcdef" and "cd", p is 3: start 1 keeps 3 characters,
// start 4 keeps none, and start 5 gives -1, which fails. The marker's own length does not enter,
// so skipping "Ends" takes start 4.
TEST(TextCut, TailCountsFromTheMarkersPosition)
{
    const struct {
        const char* text;
        const char* marker;
        qsizetype start;
        Qt::CaseSensitivity cs;
        const char* expected; // nullptr: fails
    } cases[] = {
        {"abcdef", "cd", 1, kExact, "def"},
        {"abcdef", "cd", 3, kExact, "f"},
        {"abcdef", "cd", 4, kExact, ""},
        {"abcdef", "cd", 5, kExact, nullptr},
        // Without the marker: the text less its first start - 1 characters.
        {"abcdef", "xy", 1, kExact, "abcdef"},
        {"abcdef", "xy", 3, kExact, "cdef"},
        {"abcdef", "xy", 7, kExact, ""},
        {"abcdef", "xy", 8, kExact, nullptr},
        {"", "x", 1, kExact, ""},
        {"", "x", 2, kExact, nullptr},
        // The first occurrence counts, in the case rule asked for.
        {"aXbxc", "x", 1, kExact, "c"},
        {"aXbxc", "x", 1, kAnyCase, "bxc"},
        {"Ends Jul-17-04 10:00:00 PDT", "Ends", 4, kExact, " Jul-17-04 10:00:00 PDT"},
        {"ENDS Jul-17-04", "Ends", 4, kExact, "S Jul-17-04"},
    };
    for (const auto& c : cases) {
        const auto cut
            = attempt([&] { return Tail(QString::fromUtf8(c.text), QString::fromUtf8(c.marker), c.start, c.cs); });
        if (c.expected) {
            EXPECT_EQ(cut, QString::fromUtf8(c.expected)) << c.text << " / " << c.marker << " / " << c.start;
        } else {
            EXPECT_FALSE(cut.has_value()) << c.text << " / " << c.marker << " / " << c.start;
        }
    }
}

// Keeps p - 1 characters for a marker at position p. A missing marker gives -1 and fails, where
// Tail would still return text.
TEST(TextCut, HeadIsTheTextBeforeTheMarker)
{
    const struct {
        const char* text;
        const char* marker;
        Qt::CaseSensitivity cs;
        const char* expected;
    } cases[] = {
        {"abcdef", "cd", kExact, "ab"},
        {"abcdef", "a", kExact, ""},
        {"a)b)c", ")", kExact, "a"},
        {"abcdef", "xy", kExact, nullptr},
        {"", "x", kExact, nullptr},
        {"13.00</b> or more", "</B>", kAnyCase, "13.00"},
        {"13.00</b> or more", "</B>", kExact, nullptr},
    };
    for (const auto& c : cases) {
        const auto cut = attempt([&] { return Head(QString::fromUtf8(c.text), QString::fromUtf8(c.marker), c.cs); });
        if (c.expected) {
            EXPECT_EQ(cut, QString::fromUtf8(c.expected)) << c.text << " / " << c.marker;
        } else {
            EXPECT_FALSE(cut.has_value()) << c.text << " / " << c.marker;
        }
    }
}

TEST(TextCut, TrimmingRemovesBlanksOnly)
{
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b  ")), "a b");
    // Tabs and line ends stay, and they also shield the blanks behind them, unlike with
    // QString::trimmed().
    EXPECT_EQ(trimBlanks(QStringLiteral("\t a \n")), "\t a \n");
    EXPECT_EQ(trimBlanks(QStringLiteral("   ")), "");
    EXPECT_EQ(trimLeadingBlanks(QStringLiteral("  a  ")), "a  ");
}

TEST(URLEncode, KeepsSafeCharactersAndEncodesTheRestAsUtf8)
{
    // A blank becomes "+", so a real plus sign has to be written as %2B to stay distinct.
    // Characters outside ASCII give one %XX for each UTF-8 byte, three for the euro sign.
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"x y&z@1", "x+y%26z@1"},
        {"\t", "%09"},
        {"\n\x01", "%0A%01"},
        {"\xC3\xA9", "%C3%A9"}, // é
        {"\xE2\x82\xAC", "%E2%82%AC"}, // €
        {"AZaz09-._@", "AZaz09-._@"},
        {"+%=~/?#", "%2B%25%3D%7E%2F%3F%23"},
        {"\x7F", "%7F"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLEncode(QString::fromUtf8(c.text)), QString::fromLatin1(c.encoded)) << c.text;
    }
}

TEST(URLEncode, TracesWhenTracingIsOn)
{
    TestFolder folder;
    // The call without tracing comes first, since a log written by the other call would make the
    // absence check meaningless.
    URLEncode(QStringLiteral("a"));
    EXPECT_FALSE(folder.exists(QStringLiteral("log.log")));
    AppContext::instance().gDebug = QStringLiteral("1");
    URLEncode(QStringLiteral("a"));
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).endsWith(" URLEncoding url\r\n"));
}
