/*
 * Checks, on made-up environments, which Qt platform a session is to use and whether it counts as
 * a Wayland session.
 */
#include "desktopsession/DesktopSession.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{
// Starts from an empty environment, so the variables of the session running the tests have no
// influence.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> variables)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : variables) {
        env.insert(QLatin1String(name), QLatin1String(value));
    }
    return env;
}
} // namespace

TEST(DesktopSession, RunsOnXWaylandWhenThereAndTellsAWaylandSession)
{
    // An empty platform means that none is imposed. The two answers are independent: a session
    // known as Wayland by its type alone still gets no "xcb".
    const struct {
        const char* what;
        QProcessEnvironment env;
        const char* platform;
        bool wayland;
    } cases[] = {
        {"X11 session", environment({{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}), "", false},
        {"Wayland with XWayland", environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}), "xcb", true},
        {"Wayland without XWayland", environment({{"WAYLAND_DISPLAY", "wayland-0"}}), "", true},
        {"the user's platform wins",
         environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}), "", true},
        {"an empty platform is no choice",
         environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}), "xcb", true},
        {"session type alone (XWayland's DISPLAY only)",
         environment({{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}), "", true},
        {"empty WAYLAND_DISPLAY", environment({{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}), "", false},
        {"no display at all", environment({}), "", false},
    };
    for (const auto& c : cases) {
        // A null and an empty QByteArray compare equal, so either passes for "".
        EXPECT_EQ(DesktopSession::qtPlatformFor(c.env), QByteArray(c.platform)) << c.what;
        EXPECT_EQ(DesktopSession::isWayland(c.env), c.wayland) << c.what;
    }
}
