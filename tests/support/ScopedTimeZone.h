#pragma once

#include "timezone/LocalTimeZone.h"

// Installs a FixedTimeZone with the given biases for the life of the object
// (std::nullopt plays a platform that cannot report its zone).
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(std::optional<LocalTimeZone::Biases> biases)
        : m_zone(biases)
    {
        LocalTimeZone::setCurrent(&m_zone);
    }
    ~ScopedTimeZone() { LocalTimeZone::setCurrent(nullptr); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    FixedTimeZone& zone() { return m_zone; }

private:
    FixedTimeZone m_zone;
};
