/*
 * Checks the conversions between a date and time, its number of days since 30 December 1899 and
 * its text form, and then how error numbers are printed. Texts are parsed back and compared with
 * the instant they came from, so format and parse have to be changed together.
 */
#include "core/AppError.h"
#include "core/GeneralDate.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(GeneralDate, ValuesCountDaysSince18991230)
{
    EXPECT_DOUBLE_EQ(GeneralDate::toValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1 January 1900 is two days after the epoch, and 18:00 is three quarters of a day.
    EXPECT_DOUBLE_EQ(GeneralDate::toValue(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    EXPECT_DOUBLE_EQ(GeneralDate::toValue(QDateTime(QDate(2026, 12, 13), QTime(0, 0))), 46369.0);
    // Before the epoch the fraction still counts forward into the day.
    EXPECT_DOUBLE_EQ(GeneralDate::toValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // -1.25 splits into day -1 and a quarter of a day forward, which is 06:00 on 29 December.
    // Plain subtraction would give -0.75 for that instant.
    EXPECT_EQ(GeneralDate::fromValue(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(GeneralDate::fromValue(46369.5), QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
}

TEST(GeneralDate, TextFormReadsBackToTheSameInstant)
{
    // At midnight the text leaves out the time, so parse has to accept a date alone.
    const struct {
        QDateTime when;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 13), QTime(1, 23, 45)), "2026-12-13 01:23:45"},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)), "2026-12-13 23:59:59"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "2027-01-01"},
        {QDateTime(QDate(1999, 2, 28), QTime(12, 0)), "1999-02-28 12:00:00"},
    };
    for (const auto& c : cases) {
        const QString text = GeneralDate::format(c.when);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        const auto back = GeneralDate::parse(text);
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(*back, c.when) << c.text;
        EXPECT_DOUBLE_EQ(*GeneralDate::parseValue(text), GeneralDate::toValue(c.when));
    }
    EXPECT_FALSE(GeneralDate::parse(QStringLiteral("13/12/2026")).has_value());
    EXPECT_FALSE(GeneralDate::parse(QString()).has_value());
}

TEST(GeneralDate, FormatRoundsToTheNearestSecond)
{
    EXPECT_EQ(GeneralDate::format(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0, 600))), "2026-12-13 10:00:01");
    // Rounding up carries into the next day, and as that is midnight the time disappears from the
    // text.
    EXPECT_EQ(GeneralDate::format(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59, 700))), "2026-12-14");
    // A value computed in days lands on the second it stands for.
    EXPECT_EQ(GeneralDate::format(46369.0 + 13.0 / 24.0), "2026-12-13 13:00:00");
}

TEST(AppError, NumbersPrintAsUsersKnowThem)
{
    // 1002 is 0x3EA, added to the base 0x80040000. Such numbers are negative as 32-bit integers
    // and print as hexadecimal, while small ones such as 5 print as decimals.
    EXPECT_EQ(AppError(AppError::ObjectErrorBase + 1002, QStringLiteral("Key may not be empty")).toString(),
        "error 0x800403EA: Key may not be empty");
    EXPECT_EQ(AppError(5, QStringLiteral("Invalid procedure call or argument")).toString(),
        "error 5: Invalid procedure call or argument");
    EXPECT_EQ(AppError::formatNumber(qint32(0x80040201u)), "0x80040201");
}
