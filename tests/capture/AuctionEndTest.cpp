/*
 * Checks auctionEndToLocal, which takes the date, time and zone texts of an auction and gives its
 * end in local time. Two tests pin the local zone with ScopedTimeZone and compare results as text.
 * The last one needs the system's own zone, so it starts this test program again with TZ set, lets
 * the child print its results under a fixed clock, and reads them back. The wording of the printed
 * lines must therefore match the parent's pattern.
 */
#include "capture/AuctionEnd.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "support/QtPrinters.h"
#include "support/RaisedError.h"
#include "support/ScopedTimeZone.h"
#include "support/SelfRun.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// Gives one text either way, the formatted date or the error with its code and message, so a
// single table can hold both outcomes.
QString auctionEnd(const char* date, const char* time, const char* zone)
{
    return outcomeOf([&] {
        return GeneralDate::format(
            auctionEndToLocal(QString::fromLatin1(date), QString::fromLatin1(time), QString::fromLatin1(zone)));
    });
}
} // namespace

TEST(AuctionEnd, DateTimeAndZoneOfTheItemPage)
{
    // 300 and -60 add up to 240 minutes, so local time is UTC-4 here, even for winter dates: 22:30
    // PST on Dec-31 is 06:30 UTC and becomes 02:30 on Jan-1.
    const ScopedTimeZone eastern(LocalTimeZone::Biases{300, 0, -60, true});
    const struct {
        const char* date;
        const char* time;
        const char* zone;
        const char* expected;
    } cases[] = {
        {"Jul-17-04", " 10:00:00", "PDT", "2004-07-17 13:00:00"},
        {"Jul-17-04", "10:00:00", "PDT", "2004-07-17 13:00:00"},
        {"jul-17-2004", " 9:05", "PDT", "2004-07-17 12:05:00"},
        {"Jul-17-04", " 23:59:59 ", "EDT", "2004-07-17 23:59:59"},
        {"Dec-31-99", " 22:30:00", "PST", "2000-01-01 02:30:00"},
        {"Jul-17-04", " 0:00:00", "EDT", "2004-07-17"},
        {"Jul-17-04", " 10:00:00", "IST", "2004-07-17 00:30:00"},
        // A zone that is not in the table counts as UTC.
        {"Jul-17-04", " 10:00:00", "pdt", "2004-07-17 06:00:00"},
        {"Jan-1-1850", " 12:00:00", "EDT", "1850-01-01 12:00:00"},
        // Errors of the date text reach the caller unchanged.
        {"Julyy-17-04", " 10:00:00", "PDT", "error 0x80040201: Unexpected character y at position 5"},
        {"Jul-17", " 10:00:00", "PDT", "error 0x80040201: Unexpected end of string"},
        {"Jul-17-04", " 10:00:00", "PDT", "2004-07-17 13:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(auctionEnd(c.date, c.time, c.zone), QString::fromLatin1(c.expected))
            << c.date << '|' << c.time << '|' << c.zone;
    }
}

TEST(AuctionEnd, ATimeTextThatIsNotATimeIsATypeMismatch)
{
    const ScopedTimeZone utc(LocalTimeZone::Biases{});
    // The hour may have one digit and the seconds may be absent, as 9:05 shows above, but 24
    // hours, 60 minutes, 60 seconds, a fourth field or a blank inside the text is refused.
    for (const char* time : {"", " ", "10", " 10:", "24:00:00", "10:60", "10:00:60", "ten", "10:00:00 PM", "1:2:3:4",
                             "10.00.00", "-1:00", "100:00", "10 :00"}) {
        EXPECT_EQ(auctionEnd("Jul-17-04", time, "PDT"), "error 13: Type mismatch") << '"' << time << '"';
    }
    // The date is read first.
    EXPECT_EQ(auctionEnd("Jul-17", "ten", "PDT"), "error 0x80040201: Unexpected end of string");
}

// Runs only in a child process started below, with TZ set by the parent.
TEST(AuctionEndChild, ReportsLocalEnds)
{
    if (!SelfRun::isChild()) {
        GTEST_SKIP() << "run in a child process by AuctionEnd.FollowsTheSystemZone";
    }
    for (const int month : {1, 7}) {
        // Now moves from winter to summer while the auction stays in July, so a difference between
        // the two lines comes from the current bias alone.
        Clock::setFixed(QDateTime(QDate(2026, month, 15), QTime(12, 0), Qt::UTC));
        const double end
            = auctionEndToLocal(QStringLiteral("Jul-17-04"), QStringLiteral(" 10:00:00"), QStringLiteral("PDT"));
        std::printf("now in month %d: %s\n", month, qPrintable(GeneralDate::format(end)));
    }
    Clock::reset();
    std::fflush(stdout);
}

TEST(AuctionEnd, FollowsTheSystemZone)
{
    // 10:00 PDT is 17:00 UTC, and each expected text is that moved by the offset: New York gives
    // 12:00 at UTC-5 and 13:00 at UTC-4.
    const struct {
        const char* tz;
        const char* january;
        const char* july;
    } cases[] = {
        // The bias in force now counts, not the one on the auction's date.
        {"America/New_York", "2004-07-17 12:00:00", "2004-07-17 13:00:00"},
        // UTC+5:30 counts as UTC+6.
        {"Asia/Kolkata", "2004-07-17 23:00:00", "2004-07-17 23:00:00"},
        {"Europe/Berlin", "2004-07-17 18:00:00", "2004-07-17 19:00:00"},
        // A zone the system does not know is UTC.
        {"Nowhere/Land", "2004-07-17 17:00:00", "2004-07-17 17:00:00"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(c.tz));
        const auto child = SelfRun::run(QStringLiteral("AuctionEndChild.ReportsLocalEnds"), env);
        ASSERT_EQ(child.exitCode, 0) << c.tz << child.errors.toStdString();
        const auto reported = [&](int month) {
            // The test runner prints lines of its own, so the pattern is anchored to a single
            // line. Without a match the capture is empty and the comparisons below fail.
            const QRegularExpression line(QStringLiteral("^now in month %1: (.*)$").arg(month),
                                          QRegularExpression::MultilineOption);
            return line.match(child.output).captured(1).trimmed();
        };
        EXPECT_EQ(reported(1), QString::fromLatin1(c.january)) << c.tz;
        EXPECT_EQ(reported(7), QString::fromLatin1(c.july)) << c.tz;
    }
}
