/*
 * Converts a fixed date, 2004-07-17 10:00, from many zone abbreviations to local time and compares
 * the results. A conversion has two parts: the abbreviation's offset takes the time to UTC, then
 * the bias of the current LocalTimeZone takes it to local time. The tests hold one part still
 * while they vary the other. The last test moves the fixed Clock to show which instant decides on
 * daylight saving time.
 */
#include "capture/clsDateFormat.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "support/QtPrinters.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace
{
// 2004-07-17 10:00
const double kTenOClock = 38185.0 + 10.0 / 24.0;

using Biases = LocalTimeZone::Biases;
// Biases are minutes to add to local time to get UTC, in the order general, standard, daylight,
// followed by whether daylight saving time is in force. Here 300 - 60 = 240, four hours behind
// UTC.
const Biases kEasternDaylight{300, 0, -60, true};
const Biases kEasternStandard{300, 0, -60, false};

QString toLocal(double d, const char* zone)
{
    return GeneralDate::format(clsDateFormat().ToLocalTime(d, QString::fromLatin1(zone)));
}
} // namespace

TEST(ToLocalTime, ZoneAbbreviationsGiveTheirOffsets)
{
    ASSERT_EQ(GeneralDate::format(kTenOClock), "2004-07-17 10:00:00");
    // With a local bias of zero, the shift that remains is the abbreviation's offset alone.
    const ScopedTimeZone utc(Biases{});
    const struct {
        const char* zone;
        double hours; // east of UTC
    } cases[] = {
        {"NZDT", 13},
        {"NZT/S", 13},
        {"OZT/S", 12.5},
        {"Z11/S", 12},
        {"OZT", 11.5},
        {"AEDT", 11},
        {"ACST/S", 10.5},
        {"AEST", 10},
        {"ACST", 9.5},
        {"JST", 9},
        {"JVDT", 8.5},
        {"JVT", 7.5},
        {"SST", 7},
        {"SST/S", 8},
        {"NST", 6.5},
        {"IST/S", 6.5},
        {"IST", 5.5},
        {"AGT", 4.5},
        {"KET", 2.5},
        {"MEDST", 3},
        {"MET/DS", 3},
        {"WET/DS", 2},
        {"CET", 1},
        {"WET", 0},
        {"WAT", -1},
        {"NFDD", -1.5},
        {"NFT/DS", -1.5},
        {"NFDT", -2.5},
        {"NFT", -3.5},
        {"EDT", -4},
        {"EST", -5},
        {"CST", -6},
        {"PDT", -7},
        {"PST/S", -7},
        {"PST", -8},
        {"HDT", -9.5},
        {"HST", -10.5},
        {"NAT", -11},
        {"IDLW", -12},
        // Missing from the table, or not written exactly: UTC.
        {"pdt", 0},
        {"Pdt", 0},
        {" PDT", 0},
        {"PDT ", 0},
        {"PST/", 0},
        {"NZT/s", 0},
        {"GMT", 0},
        {"UTC", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        const double result = clsDateFormat().ToLocalTime(kTenOClock, QString::fromLatin1(c.zone));
        // Zones east of UTC move the time back, so the difference is positive for them: NZDT turns
        // 10:00 into 21:00 of the day before, 13 hours less. The tolerance is needed because most
        // fractions of a day have no exact binary form.
        EXPECT_NEAR((kTenOClock - result) * 24.0, c.hours, 1e-6) << c.zone;
    }
}

TEST(ToLocalTime, LocalBiasInWholeHoursHalvesToEven)
{
    const struct {
        std::optional<Biases> biases;
        const char* zone;
        const char* expected;
    } cases[] = {
        // 10:00 PDT is 17:00 UTC: 13:00 on US Eastern time with daylight saving time in force.
        {kEasternDaylight, "PDT", "2004-07-17 13:00:00"},
        {kEasternStandard, "PDT", "2004-07-17 12:00:00"},
        {kEasternDaylight, "EDT", "2004-07-17 10:00:00"},
        {kEasternDaylight, "AEDT", "2004-07-16 19:00:00"},
        // UTC+5:30 (bias -330) counts as UTC+6, UTC+3:30 as UTC+4, UTC-2:30 as UTC-2.
        {Biases{-330, 0, 0, false}, "PDT", "2004-07-17 23:00:00"},
        {Biases{-330, 0, 0, false}, "IST", "2004-07-17 10:30:00"},
        {Biases{-210, 0, 0, false}, "", "2004-07-17 14:00:00"},
        {Biases{150, 0, 0, false}, "", "2004-07-17 08:00:00"},
        // The standard bias counts while daylight saving time is not in force.
        {Biases{300, 60, -60, false}, "", "2004-07-17 04:00:00"},
        {Biases{300, 60, -60, true}, "", "2004-07-17 06:00:00"},
        // A platform that cannot report its zone: local time is UTC.
        {std::nullopt, "PDT", "2004-07-17 17:00:00"},
        {std::nullopt, "pdt", "2004-07-17 10:00:00"},
        {Biases{}, "IST", "2004-07-17 04:30:00"},
    };
    for (const auto& c : cases) {
        const ScopedTimeZone zone(c.biases);
        EXPECT_EQ(toLocal(kTenOClock, c.zone), QString::fromLatin1(c.expected))
            << c.zone << " bias " << (c.biases ? c.biases->biasInForce() : 0);
    }
}

namespace
{
// US Eastern time that remembers the instant it was asked about.
class RecordingEastern : public LocalTimeZone
{
public:
    std::optional<Biases> biasesAt(const QDateTime& instant) const override
    {
        // Storing from a const method is why m_asked is mutable.
        m_asked = instant;
        const int month = instant.toUTC().date().month();
        // Whole months are enough here, as the test asks only about mid-January and mid-July.
        return Biases{300, 0, -60, month >= 4 && month <= 10};
    }
    mutable QDateTime m_asked;
};
} // namespace

TEST(ToLocalTime, DaylightSavingTimeOfNowCountsNotOfTheDate)
{
    RecordingEastern eastern;
    LocalTimeZone::setCurrent(&eastern);

    // 10:00 PDT is 17:00 UTC. A clock in January applies 300 minutes and gives 12:00, one in July
    // applies 240 and gives 13:00, although the converted date lies in July both times.
    Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(toLocal(kTenOClock, "PDT"), "2004-07-17 12:00:00");
    EXPECT_EQ(eastern.m_asked, Clock::now());
    Clock::setFixed(QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(toLocal(kTenOClock, "PDT"), "2004-07-17 13:00:00");
    EXPECT_EQ(eastern.m_asked, Clock::now());

    // Both settings are global. The zone must be withdrawn before eastern goes out of scope, or a
    // pointer to a destroyed object would stay in use.
    Clock::reset();
    LocalTimeZone::setCurrent(nullptr);
}
