#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// What kind of graphical session the program runs in, read from the
// environment the desktop gives it.
namespace DesktopSession
{

// True on a Wayland session: WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE says
// "wayland". This holds even when the program itself draws through XWayland,
// where key grabs on the X server only see keys typed into X11 windows.
bool isWayland(const QProcessEnvironment& environment);

// The Qt platform plug-in the program should start on, or an empty value to
// leave Qt's own choice. Qt cannot place top-level windows on Wayland, so
// where XWayland is there (WAYLAND_DISPLAY and DISPLAY both set) the program
// runs on "xcb" and its alerts rise at the bottom right as on X11; a platform
// the user chose in QT_QPA_PLATFORM is kept.
QByteArray qtPlatformFor(const QProcessEnvironment& environment);

// Sets QT_QPA_PLATFORM as qtPlatformFor() says; call before the application
// object is made.
void choosePlatform();

} // namespace DesktopSession
