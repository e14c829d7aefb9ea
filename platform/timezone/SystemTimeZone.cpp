#include "SystemTimeZone.h"

#include <QTimeZone>

namespace
{
// Seconds east of UTC to minutes west of UTC.
int minutesWest(int secondsEast)
{
    return -secondsEast / 60;
}

// The offset from UTC of the daylight time next to instant, if the zone has any.
std::optional<int> neighbouringDaylightOffset(const QTimeZone& zone, const QDateTime& instant)
{
    if (!zone.hasTransitions()) {
        return std::nullopt;
    }
    for (const auto& transition : {zone.nextTransition(instant), zone.previousTransition(instant)}) {
        if (transition.atUtc.isValid() && transition.daylightTimeOffset != 0) {
            return transition.offsetFromUtc;
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<LocalTimeZone::Biases> SystemTimeZone::biasesAt(const QDateTime& instant) const
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime at = instant.isValid() ? instant.toUTC() : QDateTime::currentDateTimeUtc();
    if (!zone.isValid()) {
        return std::nullopt;
    }
    Biases biases;
    biases.bias = minutesWest(zone.standardTimeOffset(at));
    biases.daylightInForce = zone.isDaylightTime(at);
    const int inForce = minutesWest(zone.offsetFromUtc(at));
    if (biases.daylightInForce) {
        biases.daylightBias = inForce - biases.bias;
    } else if (zone.hasDaylightTime()) {
        if (const auto daylightOffset = neighbouringDaylightOffset(zone, at)) {
            biases.daylightBias = minutesWest(*daylightOffset) - biases.bias;
        }
    }
    // Zone data may describe a winter time as a daylight saving time that
    // goes back (Dublin); turn it round so that daylight time is ahead.
    if (biases.daylightBias > 0) {
        biases.bias += biases.daylightBias;
        biases.daylightBias = -biases.daylightBias;
        biases.daylightInForce = !biases.daylightInForce;
    }
    // The bias in force adds up to the zone's offset at the instant, whatever
    // the zone calls standard time.
    if (!biases.daylightInForce) {
        biases.standardBias = inForce - biases.bias;
    }
    return biases;
}
