#include "timezone/SystemTimeZone.h"
#include "support/QtPrinters.h"
#include "support/SelfRun.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
const QDateTime kJanuary(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
const QDateTime kJuly(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);

QString describe(const std::optional<LocalTimeZone::Biases>& biases)
{
    if (!biases) {
        return QStringLiteral("none");
    }
    return QStringLiteral("%1 %2 %3 %4 in force %5")
        .arg(biases->bias)
        .arg(biases->standardBias)
        .arg(biases->daylightBias)
        .arg(biases->daylightInForce ? QStringLiteral("daylight") : QStringLiteral("standard"))
        .arg(biases->biasInForce());
}

// "label: text" lines of a child's output.
QString reported(const QString& output, const QString& label)
{
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(label) + QStringLiteral(": (.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(output).captured(1).trimmed();
}
} // namespace

// Runs only in a child process started below, with TZ set by the parent.
TEST(SystemTimeZoneChild, ReportsBiases)
{
    if (!SelfRun::isChild()) {
        GTEST_SKIP() << "run in a child process by SystemTimeZone.BiasesFollowTheTzVariable";
    }
    const SystemTimeZone zone;
    std::printf("january: %s\n", qPrintable(describe(zone.biasesAt(kJanuary))));
    std::printf("july: %s\n", qPrintable(describe(zone.biasesAt(kJuly))));
    std::printf("now: %s\n", qPrintable(describe(zone.biasesAt(QDateTime()))));
    std::fflush(stdout);
}

TEST(SystemTimeZone, BiasesFollowTheTzVariable)
{
    // bias, standard bias, daylight bias in minutes with UTC = local + bias.
    const struct {
        const char* tz;
        const char* january;
        const char* july;
    } cases[] = {
        {"America/New_York", "300 0 -60 standard in force 300", "300 0 -60 daylight in force 240"},
        {"America/Los_Angeles", "480 0 -60 standard in force 480", "480 0 -60 daylight in force 420"},
        {"Europe/Berlin", "-60 0 -60 standard in force -60", "-60 0 -60 daylight in force -120"},
        // Southern hemisphere: daylight saving time in January.
        {"Australia/Adelaide", "-570 0 -60 daylight in force -630", "-570 0 -60 standard in force -570"},
        // A half-hour daylight saving step.
        {"Australia/Lord_Howe", "-630 0 -30 daylight in force -660", "-630 0 -30 standard in force -630"},
        // The zone data call Irish winter time a daylight saving time that
        // goes back; reported the other way round, as summer time.
        {"Europe/Dublin", "0 0 -60 standard in force 0", "0 0 -60 daylight in force -60"},
        // A rule written out instead of a zone name.
        {"EST5EDT,M3.2.0,M11.1.0", "300 0 -60 standard in force 300", "300 0 -60 daylight in force 240"},
        {"Asia/Kolkata", "-330 0 0 standard in force -330", "-330 0 0 standard in force -330"},
        {"Asia/Kathmandu", "-345 0 0 standard in force -345", "-345 0 0 standard in force -345"},
        {"UTC", "0 0 0 standard in force 0", "0 0 0 standard in force 0"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(c.tz));
        const auto child = SelfRun::run(QStringLiteral("SystemTimeZoneChild.ReportsBiases"), env);
        ASSERT_EQ(child.exitCode, 0) << c.tz << child.errors.toStdString();
        EXPECT_EQ(reported(child.output, QStringLiteral("january")), QString::fromLatin1(c.january)) << c.tz;
        EXPECT_EQ(reported(child.output, QStringLiteral("july")), QString::fromLatin1(c.july)) << c.tz;
        EXPECT_NE(reported(child.output, QStringLiteral("now")), QString()) << c.tz;
    }
}
