/*
 * Checks that a zone object set as current answers in place of the system zone until a null
 * pointer restores it.
 */
#include "timezone/LocalTimeZone.h"
#include "timezone/SystemTimeZone.h"

#include <gtest/gtest.h>

TEST(LocalTimeZone, TestsReplaceTheSystemZoneAndPutItBack)
{
    EXPECT_NE(dynamic_cast<SystemTimeZone*>(&LocalTimeZone::current()), nullptr);

    FixedTimeZone fixed(LocalTimeZone::Biases{300, 0, -60, true});
    LocalTimeZone::setCurrent(&fixed);
    EXPECT_EQ(&LocalTimeZone::current(), &fixed);
    // 300 + (-60) = 240: with the flag true, the third value counts.
    EXPECT_EQ(LocalTimeZone::current().biasesAt(QDateTime())->biasInForce(), 240);
    fixed.setBiases(std::nullopt);
    EXPECT_FALSE(LocalTimeZone::current().biasesAt(QDateTime()).has_value());

    LocalTimeZone::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<SystemTimeZone*>(&LocalTimeZone::current()), nullptr);
}
