/*
 * Hands out the installed zone, or a system zone created on first use while the installed pointer
 * is null.
 */
#include "LocalTimeZone.h"

#include "SystemTimeZone.h"

namespace
{
LocalTimeZone*& installed()
{
    static LocalTimeZone* zone = nullptr;
    return zone;
}
} // namespace

LocalTimeZone& LocalTimeZone::current()
{
    static SystemTimeZone system;
    return installed() ? *installed() : system;
}

void LocalTimeZone::setCurrent(LocalTimeZone* zone)
{
    installed() = zone;
}
