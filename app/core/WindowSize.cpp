/*
 * Restores and keeps the main window's size through the settings store, tracing store errors so
 * that they do not stop the window from opening or closing.
 */
#include "WindowSize.h"

#include "AppError.h"
#include "MRegistry.h"
#include "Startup.h"
#include "TraceLog.h"

namespace
{
const QString kSection = QStringLiteral("Window");

// Gives 0 for a missing or non-numeric value, which restored() takes as no kept size; store errors
// pass through to the caller.
int stored(const char* name)
{
    bool ok = false;
    const int value = GetSettingString(Startup::appName(), kSection, QString::fromLatin1(name), QString()).toInt(&ok);
    return ok ? value : 0;
}
} // namespace

// A 600 by 400 design starts at 1000 by 500.
QSize WindowSize::firstSize(const QSize& designed)
{
    // The designed layout is small by today's screens: the bid list's eight
    // columns need about two thirds more width than it has.
    return {designed.width() * 5 / 3, designed.height() * 5 / 4};
}

QSize WindowSize::restored(const QSize& designed, const QSize& available)
{
    QSize size = firstSize(designed);
    try {
        const QSize kept(stored("Width"), stored("Height"));
        if (kept.isValid() && !kept.isEmpty()) {
            size = kept.expandedTo(designed);
        }
    } catch (const AppError& error) {
        traceLog(QStringLiteral("Error Occured: ") + error.description());
    }
    if (available.isValid() && !available.isEmpty()) {
        // The designed size is applied last, so it wins on a screen smaller than the design. A
        // kept 1600 by 900 on 1280 by 1024 becomes 1280 by 900.
        size = size.boundedTo(available).expandedTo(designed);
    }
    return size;
}

void WindowSize::keep(const QSize& size)
{
    try {
        SaveSettingString(Startup::appName(), kSection, QStringLiteral("Width"), QString::number(size.width()));
        SaveSettingString(Startup::appName(), kSection, QStringLiteral("Height"), QString::number(size.height()));
    } catch (const AppError& error) {
        traceLog(QStringLiteral("Error Occured: ") + error.description());
    }
}
