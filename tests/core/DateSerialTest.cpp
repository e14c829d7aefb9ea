/*
 * Checks how dateSerial turns a year, month and day into a day number, including parts outside
 * their usual range. The expected dates are written as QDate and converted with the same epoch, so
 * the table stays readable. A date that falls outside the years 100 to 9999 must raise error 5.
 */
#include "core/DateSerial.h"
#include "core/AppError.h"

#include <QDate>

#include <gtest/gtest.h>

namespace
{
// Counts days from 30 December 1899, which is 0; the day before it is -1.
double valueOf(const QDate& date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}
} // namespace

TEST(DateSerial, TwoDigitYearsAndRollOver)
{
    // Years 0 to 29 mean 2000 to 2029, 30 to 99 mean 1930 to 1999, and 100 is taken literally. The
    // year is settled first, then the month rolls over, then the day: 99, 13, 1 becomes January
    // 2000. The range applies to the finished date, so 10000 with month 0 is valid as December
    // 9999.
    const struct {
        int year, month, day;
        QDate expected;
    } cases[] = {
        {4, 7, 17, QDate(2004, 7, 17)},
        {0, 1, 1, QDate(2000, 1, 1)},
        {29, 12, 31, QDate(2029, 12, 31)},
        {30, 1, 1, QDate(1930, 1, 1)},
        {99, 12, 31, QDate(1999, 12, 31)},
        {100, 1, 1, QDate(100, 1, 1)},
        {2004, 7, 17, QDate(2004, 7, 17)},
        {1899, 12, 30, QDate(1899, 12, 30)},
        {1899, 12, 29, QDate(1899, 12, 29)},
        // month 0 is December of the year before, day 0 the last day of the month before
        {2004, 0, 17, QDate(2003, 12, 17)},
        {4, 0, 17, QDate(2003, 12, 17)},
        {2004, 3, 0, QDate(2004, 2, 29)},
        {2003, 3, 0, QDate(2003, 2, 28)},
        {2004, 1, 0, QDate(2003, 12, 31)},
        {0, 1, 0, QDate(1999, 12, 31)},
        {99, 13, 1, QDate(2000, 1, 1)},
        {2004, 13, 1, QDate(2005, 1, 1)},
        {2004, 25, 1, QDate(2006, 1, 1)},
        {2004, 2, 30, QDate(2004, 3, 1)},
        {2004, 1, 366, QDate(2004, 12, 31)},
        {2004, -1, 1, QDate(2003, 11, 1)},
        {2004, 1, -1, QDate(2003, 12, 30)},
        {4, 32767, 32767, QDate(2004, 1, 1).addMonths(32766).addDays(32766)},
        {10000, 0, 1, QDate(9999, 12, 1)},
        {9999, 12, 31, QDate(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateSerial(c.year, c.month, c.day), valueOf(c.expected)) << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST(DateSerial, DatesOutsideTheYears100To9999AreInvalidArguments)
{
    // 100, 1, 0 falls on the last day of year 99, which must not be read as 1999 at that point.
    const int cases[][3] = {{10000, 1, 1}, {9999, 12, 32}, {100, 1, 0}, {9999, 32767, 1}, {-1, 1, 1}, {32767, 1, 1}};
    for (const auto& c : cases) {
        try {
            dateSerial(c[0], c[1], c[2]);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c[0] << '-' << c[1] << '-' << c[2] << " gave a date";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_EQ(e.description().toStdString(), "Invalid procedure call or argument");
        }
    }
}
