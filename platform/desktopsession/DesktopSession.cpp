/*
 * Reads environment variables to recognise a Wayland session and to pick Qt's platform plug-in.
 * The two questions take the environment as an argument; choosePlatform() feeds in the real one
 * and changes it.
 */
#include "DesktopSession.h"

namespace
{
// A variable set to an empty string counts as not set.
bool isSet(const QProcessEnvironment& environment, const char* name)
{
    return !environment.value(QLatin1String(name)).isEmpty();
}
} // namespace

bool DesktopSession::isWayland(const QProcessEnvironment& environment)
{
    return isSet(environment, "WAYLAND_DISPLAY")
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive)
        == 0;
}

QByteArray DesktopSession::qtPlatformFor(const QProcessEnvironment& environment)
{
    if (isSet(environment, "QT_QPA_PLATFORM")) {
        return {};
    }
    // XDG_SESSION_TYPE plays no part here: with WAYLAND_DISPLAY but no DISPLAY, the answer stays
    // empty.
    if (isSet(environment, "WAYLAND_DISPLAY") && isSet(environment, "DISPLAY")) {
        return QByteArrayLiteral("xcb");
    }
    return {};
}

void DesktopSession::choosePlatform()
{
    const QByteArray platform = qtPlatformFor(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}
