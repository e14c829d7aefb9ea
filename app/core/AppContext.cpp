/*
 * Keeps one object at a fixed address; reset() overwrites its values with defaults.
 */
#include "AppContext.h"

#include "TraceLog.h"

AppContext& AppContext::instance()
{
    static AppContext context;
    return context;
}

void AppContext::reset()
{
    *this = AppContext();
}

bool AppContext::tracing() const
{
    return isTraceSwitchOn(gDebug);
}
