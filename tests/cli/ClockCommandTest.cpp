/*
 * Checks the clock command against a local server whose clock is shifted by a known amount, then
 * with SiteClock off, then against an address that does not answer. All runs share one folder, so
 * a setting stays in force for the runs after it.
 */
#include "CliRun.h"
#include "core/MRegistry.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{
void pointAt(const QString& base)
{
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("BidAddress"), base);
}
} // namespace

TEST(ClockCommand, PrintsTheSitesClockAndWhyNot)
{
    TestFolder folder;
    TestEbayServer server;
    // The offset is in milliseconds: -20'000 makes the site 20 s slow, printed as about -20 s.
    server.setClockOffset(-20'000);
    pointAt(server.baseUrl());
    CliRun run = runCliHere(folder, {QStringLiteral("clock")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QRegularExpressionMatch line
        = QRegularExpression(
              QStringLiteral("^site clock ([-+][0-9.]+) s \\(between ([-+][0-9.]+) s and ([-+][0-9.]+) "
                             "s\\), round trip [0-9]+ ms, [0-9]+ answers from http://127.0.0.1:[0-9]+\\n$"))
              .match(run.out);
    ASSERT_TRUE(line.hasMatch()) << run.out.toStdString();
    EXPECT_NEAR(line.captured(1).toDouble(), -20.0, 0.05);
    // The printed bounds must enclose the true offset; the extra 0.001 s allows for rounding in
    // the printed numbers.
    EXPECT_LE(line.captured(2).toDouble(), -20.0 + 0.001);
    EXPECT_GE(line.captured(3).toDouble(), -20.0 - 0.001);

    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("SiteClock"),
                      QStringLiteral("0"));
    run = runCliHere(folder, {QStringLiteral("clock")});
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("The setting SiteClock is off: bids are timed by this computer's "
                                                "clock.\n")))
        << run.out.toStdString();

    // SiteClock is still off here, yet the command tries to read the clock and fails when it
    // cannot.
    pointAt(QStringLiteral("http://127.0.0.1:9"));
    run = runCliHere(folder, {QStringLiteral("clock")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("bidlark-cli clock: the clock of http://127.0.0.1:9 could not be "
                                                  "read: ")))
        << run.err.toStdString();
}
