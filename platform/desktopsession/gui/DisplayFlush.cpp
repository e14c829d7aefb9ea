/*
 * Flushes Qt's own xcb connection, and does nothing without an application object or an X11
 * connection.
 */
#include "DisplayFlush.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

void DesktopSession::flushDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        xcb_flush(x11->connection());
    }
}
