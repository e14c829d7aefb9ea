#include "capture/clsDateFormat.h"
#include "core/GeneralDate.h"
#include "support/QtPrinters.h"
#include "support/RaisedError.h"

#include <gtest/gtest.h>

namespace
{
const QStringList kEnglishMonths
    = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
       QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
       QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};

// ConvertDate on instance: the date as text, or the error raised.
QString convert(clsDateFormat& instance, const QString& text, const QString& pattern = {})
{
    return outcomeOf([&] { return GeneralDate::format(instance.ConvertDate(text, pattern)); });
}

struct Case {
    const char* pattern;
    const char* text; // UTF-8
    const char* expected;
};

void checkOnFreshInstances(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        clsDateFormat instance;
        instance.setMonthNames(kEnglishMonths);
        EXPECT_EQ(convert(instance, QString::fromUtf8(c->text), QString::fromLatin1(c->pattern)),
                  QString::fromUtf8(c->expected))
            << "pattern \"" << c->pattern << "\", text \"" << c->text << '"';
    }
}
} // namespace

TEST(DateFormat, ReadsAuctionDates)
{
    const Case cases[] = {
        {"m-d-y", "Jul-17-04", "2004-07-17"},
        {"m-d-y", "jul-17-04", "2004-07-17"},
        {"m-d-y", "JUL-17-04", "2004-07-17"},
        {"m-d-y", "07-17-04", "2004-07-17"},
        {"m-d-y", "7-17-04", "2004-07-17"},
        {"m-d-y", "Jul-17-2004", "2004-07-17"},
        {"m-d-y", "0007-0017-04", "2004-07-17"},
        {"m-d-y", "Dec-31-29", "2029-12-31"},
        {"m-d-y", "Jan-1-30", "1930-01-01"},
        {"m-d-y", "Jan-1-99", "1999-01-01"},
        {"m-d-y", "Jan-1-0", "2000-01-01"},
        {"m-d-y", "Jan-1-100", "0100-01-01"},
        {"m-d-y", "Jan-1-1850", "1850-01-01"},
        {"d/m/y", "17/07/04", "2004-07-17"},
        {"y.m.d", "04.Jul.17", "2004-07-17"},
        {"d-m-y", "17-Jul-04", "2004-07-17"},
        // The month part counts by its leading digits, like Val().
        {"m-d-y", "7x-17-04", "2004-07-17"},
        {"m-d-y", "1e1-17-04", "2004-10-17"},
        // Day and year are whole numbers; an exponent is part of a number.
        {"m-d-y", "Jan-1e1-04", "2004-01-10"},
    };
    checkOnFreshInstances(std::begin(cases), std::end(cases));
}

TEST(DateFormat, MonthsAndDaysRollOver)
{
    const Case cases[] = {
        // A name that is not in the list, or a month 0, leaves the month at 0 on a
        // fresh instance: December of the year before.
        {"m-d-y", "Foo-17-04", "2003-12-17"},   {"m-d-y", "July-17-04", "2003-12-17"},
        {"m-d-y", "0-17-04", "2003-12-17"},     {"m-d-y", "13-1-04", "2005-01-01"},
        {"m-d-y", "25-1-04", "2006-01-01"},     {"m-d-y", "Feb-30-04", "2004-03-01"},
        {"m-d-y", "Mar-0-04", "2004-02-29"},    {"m-d-y", "Mar-0-03", "2003-02-28"},
        {"m-d-y", "Jan-0-00", "1999-12-31"},    {"m-d-y", "Dec-32-99", "2000-01-01"},
        {"m-d-y", "Jan-9999-04", "2031-05-17"},
    };
    checkOnFreshInstances(std::begin(cases), std::end(cases));
}

TEST(DateFormat, DateTextErrorsSayWhereReadingStopped)
{
    const Case cases[] = {
        {"m-d-y", "Julyy-17-04", "error 0x80040201: Unexpected character y at position 5"},
        {"m-d-y", "Jul-17-20045", "error 0x80040201: Unexpected character 5 at position 12"},
        {"m-d-y", "Jul/17-04", "error 0x80040201: Unexpected character / at position 4"},
        {"m-d-y", "Jul-17", "error 0x80040201: Unexpected end of string"},
        {"m-d-y", "", "error 0x80040201: Unexpected end of string"},
        {"m-d-y", "Jul-17-04-", "error 0x80040201: Unexpected character - at position 10"},
        {"m-d-y", "Jul-17-04 ", "error 0x80040201: Unexpected character   at position 10"},
        {"m-d-y", "Jul 17 04", "error 0x80040201: Unexpected character   at position 4"},
        {"m-d-y", "Jul-17-0\xc3\xa9", "error 0x80040201: Unexpected character \xc3\xa9 at position 9"},
        {"m-d-y", "Jul.17.04", "error 0x80040201: Unexpected character . at position 4"},
        // A day or year that is not a number is a type mismatch, one out of
        // the 16-bit range an overflow; both are described like the others.
        {"m-d-y", "Jul-1x-04", "error 13: Unexpected character - at position 7"},
        {"m-d-y", "Jul--04", "error 13: Unexpected character - at position 5"},
        {"m-d-y", "Jul-17-xx", "error 13: Unexpected end of string"},
        {"m-d-y", "Jul-17-9e9", "error 6: Unexpected end of string"},
        {"m-d-y", "9e9-17-04", "error 6: Unexpected character - at position 4"},
        // A date outside the years 100 to 9999 fails when the date is built.
        {"m-d-y", "Jan-1-3e4", "error 5: Invalid procedure call or argument"},
        {"m-d-y", "Jan-1-1e4", "error 5: Invalid procedure call or argument"},
    };
    checkOnFreshInstances(std::begin(cases), std::end(cases));
}

TEST(DateFormat, PatternErrorsSayWhereReadingStopped)
{
    const Case cases[] = {
        {"m-d", "Jul-17-04", "error 0x80040201: Unexpected end of string"},
        {"m-d-", "Jul-17-04", "error 0x80040201: Unexpected end of string"},
        {"m-d/y", "Jul-17-04", "error 0x80040201: Unexpected character / at position 4"},
        {"M-d-y", "Jul-17-04", "error 0x80040201: Unexpected character M at position 1"},
        {"m-d-y-", "Jul-17-04", "error 0x80040201: Unexpected character - at position 6"},
        {"m-d-yy", "Jul-17-04", "error 0x80040201: Unexpected character y at position 6"},
        {"mdy", "Jul-17-04", "error 0x80040201: Unexpected character d at position 2"},
        {"m d y", "Jul-17-04", "error 0x80040201: Unexpected character   at position 2"},
        {"m,d,y", "Jul-17-04", "error 0x80040201: Unexpected character , at position 2"},
        {"m-d-x", "Jul-17-04", "error 0x80040201: Unexpected character x at position 5"},
        // No pattern at all: no separator, and every position is 0, the year's.
        {"", "Jul-17-04", "error 13: Unexpected character - at position 4"},
    };
    checkOnFreshInstances(std::begin(cases), std::end(cases));

    clsDateFormat instance;
    EXPECT_EQ(errorRaisedBy([&] { instance.setDateFormat(QString()); }), "error 0x80040201: Unexpected end of string");
}

TEST(DateFormat, ACodeZeroCharacterReadsAsTheEnd)
{
    clsDateFormat instance;
    instance.setMonthNames(kEnglishMonths);
    const QString early = QStringLiteral("Jul") + QChar(0) + QStringLiteral("-17-04");
    EXPECT_EQ(convert(instance, early, QStringLiteral("m-d-y")), "error 0x80040201: Unexpected end of string");
    const QString pattern = QStringLiteral("m-d") + QChar(0) + QStringLiteral("-y");
    EXPECT_EQ(errorRaisedBy([&] { instance.setDateFormat(pattern); }), "error 0x80040201: Unexpected end of string");
}

TEST(DateFormat, TheFirstSeparatorStaysForGood)
{
    clsDateFormat instance;
    instance.setMonthNames(kEnglishMonths);
    EXPECT_EQ(convert(instance, QStringLiteral("07/17/04"), QStringLiteral("m/d/y")), "2004-07-17");
    EXPECT_EQ(errorRaisedBy([&] { instance.setDateFormat(QStringLiteral("m-d-y")); }),
              "error 0x80040201: Unexpected character - at position 2");
    EXPECT_EQ(convert(instance, QStringLiteral("Aug/18/05"), QStringLiteral("m/d/y")), "2005-08-18");
}

TEST(DateFormat, InstancesKeepWhatThePatternAndTextDoNotTouch)
{
    // A repeated letter takes its last position; the month keeps its initial
    // position 0.
    clsDateFormat repeated;
    EXPECT_EQ(convert(repeated, QStringLiteral("5-6-7"), QStringLiteral("d-d-y")), "2007-05-06");

    // A missing letter keeps its old position: d stays at 2 behind y, so the
    // third part goes to the year and the day stays from the last text.
    clsDateFormat instance;
    instance.setMonthNames(kEnglishMonths);
    EXPECT_EQ(convert(instance, QStringLiteral("04-Jul-17"), QStringLiteral("y-m-d")), "2004-07-17");
    EXPECT_EQ(convert(instance, QStringLiteral("Aug-99-05"), QStringLiteral("m-y-y")), "2005-08-17");

    // An unknown month name keeps the month of the last text.
    EXPECT_EQ(convert(instance, QStringLiteral("Foo-99-06"), QStringLiteral("m-y-y")), "2006-08-17");
}

TEST(DateFormat, OnlyConvertDateStartsCountingPartsAgain)
{
    clsDateFormat instance;
    instance.setMonthNames(kEnglishMonths);
    EXPECT_EQ(convert(instance, QStringLiteral("Jul-17-04"), QStringLiteral("m-d-y")), "2004-07-17");
    // The part counter is past every position, so nothing is stored or converted.
    EXPECT_EQ(errorRaisedBy([&] { instance.ParseDate(QStringLiteral("Aug-xx-05")); }), "");
    EXPECT_EQ(errorRaisedBy([&] { instance.ParseDate(QStringLiteral("Aug-18")); }),
              "error 0x80040201: Unexpected end of string");
    EXPECT_EQ(convert(instance, QStringLiteral("Aug-xx-05")), "error 13: Unexpected character - at position 7");
    EXPECT_EQ(convert(instance, QStringLiteral("Aug-18-05")), "2005-08-18");
}

TEST(DateFormat, MonthNames)
{
    clsDateFormat instance;
    // Without names a numeric month is fine and a name is a type mismatch.
    EXPECT_EQ(convert(instance, QStringLiteral("07-17-04"), QStringLiteral("m-d-y")), "2004-07-17");
    EXPECT_EQ(convert(instance, QStringLiteral("Jul-17-04")), "error 13: Unexpected character - at position 4");

    // Anything but twelve names fails and keeps the names there were.
    instance.setMonthNames(kEnglishMonths);
    for (const qsizetype count : {0, 11, 13}) {
        QStringList names(count, QStringLiteral("X"));
        EXPECT_EQ(errorRaisedBy([&] { instance.setMonthNames(names); }), "error 9: Subscript out of range") << count;
    }
    EXPECT_EQ(convert(instance, QStringLiteral("Jul-17-04")), "2004-07-17");

    // Names compare ignoring case, in order; the first equal one wins.
    instance.setMonthNames({QStringLiteral("Ja"), QStringLiteral("Fe"), QStringLiteral("Ma"), QStringLiteral("Ap"),
                            QStringLiteral("Ma"), QStringLiteral("Jn"), QStringLiteral("Jl"), QStringLiteral("Au"),
                            QStringLiteral("Se"), QStringLiteral("Oc"), QStringLiteral("No"), QStringLiteral("De")});
    EXPECT_EQ(convert(instance, QStringLiteral("MA-17-04")), "2004-03-17");
    EXPECT_EQ(convert(instance, QStringLiteral("de-17-04")), "2004-12-17");
}

TEST(DateFormat, ThePartCounterIsSixteenBit)
{
    // Every code-zero character in the third part stores the part again and
    // counts it; the counter overflows after 32767 parts.
    clsDateFormat instance;
    instance.setMonthNames(kEnglishMonths);
    EXPECT_EQ(convert(instance, QStringLiteral("Jul-17-04") + QString(32764, QChar(0)), QStringLiteral("m-d-y")),
              "2004-07-17");
    EXPECT_EQ(convert(instance, QStringLiteral("Aug-18-05") + QString(32765, QChar(0))),
              "error 6: Unexpected end of string");
}
