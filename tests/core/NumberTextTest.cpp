/*
 * Runs tables of texts through NumberText and compares the results exactly. The strict parsers
 * take the whole text or give nullopt, while leadingValue reads as far as it can and falls back to
 * 0. The integer conversions round halves to the even number before the range counts, then raise
 * AppError 6 for a number that does not fit and 13 for text that is no number. The tests share no
 * state and can run in any order.
 */
#include "core/NumberText.h"
#include "core/AppError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumberText, WholeTextMustBeANumber)
{
    // The exponent letter may be "e" or "d" in either case, but it needs digits on both sides:
    // "1d2" is 100, while "1e" and "e5" are refused whole.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"17", 17.0},          {"04", 4.0},           {"  12 ", 12.0},
        {"-3", -3.0},          {"+3", 3.0},           {"2.5", 2.5},
        {".5", 0.5},           {"1.", 1.0},           {"1e3", 1000.0},
        {"1E+2", 100.0},       {"25e-1", 2.5},        {"1d2", 100.0},
        {"1D02", 100.0},       {"", std::nullopt},    {" ", std::nullopt},
        {"Jul", std::nullopt}, {"1x", std::nullopt},  {"x1", std::nullopt},
        {"1e", std::nullopt},  {"e5", std::nullopt},  {"1e2e", std::nullopt},
        {".", std::nullopt},   {"1 2", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        // Comparing optionals keeps a refused text apart from a real zero: nullopt does not equal
        // 0.0.
        EXPECT_EQ(NumberText::parseNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    }
}

TEST(NumberText, AmountsMayGroupTheirThousandsWithCommas)
{
    // The first group may hold one to three digits, so "12,345,678.9" passes and "1234,567" fails
    // on its four. Commas are optional, as "17.50" shows.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1,024.00", 1024.0},
        {"12,345,678.9", 12345678.9},
        {"999,999", 999999.0},
        {" -1,000 ", -1000.0},
        {"17.50", 17.5},
        {"abc", std::nullopt},
        // A decimal comma is no thousands separator: a group has three digits.
        {"1,5", std::nullopt},
        {"1,0245", std::nullopt},
        {"1234,567", std::nullopt},
        {",123", std::nullopt},
        {"1,,234", std::nullopt},
        {"1,024,", std::nullopt},
        {"1.024,00", std::nullopt},
        // The caller removes the "$".
        {"$1,024.00", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::parseAmount(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    }
    // Counts and times are no amounts: they take no separators.
    EXPECT_EQ(NumberText::parseNumber(QStringLiteral("1,024")), std::nullopt);
}

TEST(NumberText, LeadingValueReadsAsFarAsANumberGoes)
{
    // Blanks, tabs and line ends between digits are skipped, so " 1 2\t3\n" gives 123 where
    // parseNumber refuses "1 2". An exponent without digits is dropped: "1e" gives 1.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"Jul", 0.0},         {"", 0.0},    {"0", 0.0},  {"7x", 7.0},     {"07", 7.0},    {"12ab", 12.0},
        {" 1 2\t3\n", 123.0}, {"-5", -5.0}, {"1e", 1.0}, {"1e2x", 100.0}, {"1d2", 100.0}, {"2.5.1", 2.5},
        {"e5", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::leadingValue(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    }
    // A number too large for a double comes back as infinity, not as 0 or an error.
    EXPECT_TRUE(std::isinf(NumberText::leadingValue(QStringLiteral("9e999"))));
}

TEST(NumberText, HalvesRoundToTheEvenNumber)
{
    // Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.4 and 2.6
    // go to the nearest whole number.
    const double cases[][2] = {{2.5, 2.0}, {3.5, 4.0}, {-5.5, -6.0}, {-2.5, -2.0}, {0.5, 0.0},
                               {1.5, 2.0}, {2.4, 2.0}, {2.6, 3.0},   {-4.0, -4.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::roundHalfEven(c[0]), c[1]) << c[0];
    }
}

TEST(NumberText, SixteenBitConversionRaisesTypeMismatchAndOverflow)
{
    EXPECT_EQ(NumberText::toInt16(QStringLiteral("32767")), 32767);
    EXPECT_EQ(NumberText::toInt16(QStringLiteral("-32768")), -32768);
    EXPECT_EQ(NumberText::toInt16(QStringLiteral("2.5")), 2);
    EXPECT_EQ(NumberText::toInt16(QStringLiteral("3e4")), 30000);
    // The range applies to the rounded number: 32767.5 becomes 32768 and overflows. "9e999" is
    // still a number, so it gives 6 and not 13.
    const struct {
        const char* text;
        int number;
    } failures[] = {{"32768", 6}, {"-32769", 6}, {"32767.5", 6}, {"9e9", 6}, {"9e999", 6}, {"Jul", 13}, {"", 13}};
    for (const auto& f : failures) {
        try {
            NumberText::toInt16(QString::fromLatin1(f.text));
            // Reached only when nothing was thrown; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << f.text << " converted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), f.number) << f.text;
            EXPECT_EQ(e.description(), f.number == 6 ? "Overflow" : "Type mismatch");
        }
    }
    // The lower end differs from the upper: -32768.5 rounds to the even -32768, which still fits.
    EXPECT_EQ(NumberText::toInt16(-32768.5), -32768);
    // NaN compares false with both bounds, so a plain "too small or too large" test would let it
    // through.
    EXPECT_THROW(NumberText::toInt16(std::nan("")), AppError);
}

TEST(NumberText, ThirtyTwoBitConversionRaisesTypeMismatchAndOverflow)
{
    EXPECT_EQ(NumberText::toInt32(QStringLiteral("2147483647")), 2147483647);
    // Taken from numeric_limits because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(NumberText::toInt32(QStringLiteral("-2147483648")), std::numeric_limits<qint32>::min());
    EXPECT_EQ(NumberText::toInt32(QStringLiteral(" 40000 ")), 40000);
    EXPECT_EQ(NumberText::toInt32(QStringLiteral("60.5")), 60);
    EXPECT_EQ(NumberText::toInt32(QStringLiteral("61.5")), 62);
    const struct {
        const char* text;
        int number;
    } failures[] = {{"2147483648", 6}, {"-2147483649", 6}, {"2147483647.5", 6}, {"9e999", 6}, {"60px", 13}, {"", 13}};
    for (const auto& f : failures) {
        try {
            NumberText::toInt32(QString::fromLatin1(f.text));
            ADD_FAILURE() << f.text << " converted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), f.number) << f.text;
            EXPECT_EQ(e.description(), f.number == 6 ? "Overflow" : "Type mismatch");
        }
    }
    EXPECT_THROW(NumberText::toInt32(std::nan("")), AppError);
}
