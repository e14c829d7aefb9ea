#pragma once

#include "LocalTimeZone.h"

// The system's zone (the TZ variable, else /etc/localtime) read through
// QTimeZone. The bias is the zone's standard offset at the instant; the
// daylight bias is the zone's daylight saving step (from the nearest
// transition into daylight time when none is in force), 0 for a zone without
// daylight saving time; a zone whose data puts daylight time behind standard
// time is turned round so that daylight time is the ahead one. A zone that Qt
// cannot read gives std::nullopt.
class SystemTimeZone : public LocalTimeZone
{
public:
    std::optional<Biases> biasesAt(const QDateTime& instant) const override;
};
