/*
 * Answers the alert windows' questions about screen size, scale and time from Qt's primary screen,
 * unless another desktop has been installed. Each query looks the screen up afresh, so a changed
 * primary screen is picked up, and has a fallback for when there is none.
 */
#include "AlertDesktop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace
{
AlertDesktop* gInstalled = nullptr;

QScreen* primary()
{
    return QGuiApplication::primaryScreen();
}
} // namespace

AlertDesktop& AlertDesktop::current()
{
    static ScreenAlertDesktop screen;
    return gInstalled ? *gInstalled : screen;
}

void AlertDesktop::setCurrent(AlertDesktop* desktop)
{
    gInstalled = desktop;
}

QRect ScreenAlertDesktop::screenPixels() const
{
    QScreen* screen = primary();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect ScreenAlertDesktop::workAreaPixels() const
{
    QScreen* screen = primary();
    return screen ? screen->availableGeometry() : screenPixels();
}

double ScreenAlertDesktop::twipsPerPixelX() const
{
    QScreen* screen = primary();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // 1440 twips make an inch, so 96 dpi gives 15 twips per pixel and 144 dpi gives 10.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double ScreenAlertDesktop::twipsPerPixelY() const
{
    QScreen* screen = primary();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

quint32 ScreenAlertDesktop::tickCount()
{
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // Counts from the first call, which returns about 0, and wraps after some 49.7 days; use
    // differences, not absolute values.
    return quint32(started.elapsed());
}

void ScreenAlertDesktop::sleepOneMillisecond()
{
    QThread::msleep(1);
}
