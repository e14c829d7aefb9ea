#pragma once

#include <QRect>

// What the alert windows need of the desktop: the screen and its work area
// (the screen less the panels), twips per pixel, a millisecond tick counter
// and a one-millisecond sleep. The control uses the current desktop; tests
// install a FixedAlertDesktop.
class AlertDesktop
{
public:
    virtual ~AlertDesktop() = default;

    // The primary screen and its work area, in pixels.
    virtual QRect screenPixels() const = 0;
    virtual QRect workAreaPixels() const = 0;
    virtual double twipsPerPixelX() const = 0;
    virtual double twipsPerPixelY() const = 0;
    // Milliseconds since some fixed moment.
    virtual quint32 tickCount() = 0;
    virtual void sleepOneMillisecond() = 0;

    // The desktop in use; never null (the primary screen by default).
    static AlertDesktop& current();
    // Installs desktop (not owned); nullptr restores the primary screen.
    static void setCurrent(AlertDesktop* desktop);
};

// The primary screen of the running application.
class ScreenAlertDesktop : public AlertDesktop
{
public:
    QRect screenPixels() const override;
    QRect workAreaPixels() const override;
    double twipsPerPixelX() const override;
    double twipsPerPixelY() const override;
    quint32 tickCount() override;
    void sleepOneMillisecond() override;
};

// A screen of fixed size for tests: every sleep advances the tick counter by
// one millisecond at once, so animations run without waiting.
class FixedAlertDesktop : public AlertDesktop
{
public:
    FixedAlertDesktop(QRect screen, QRect workArea, double twipsPerPixel = 15.0)
        : m_screen(screen)
        , m_workArea(workArea)
        , m_twipsPerPixel(twipsPerPixel)
    {
    }

    QRect screenPixels() const override { return m_screen; }
    QRect workAreaPixels() const override { return m_workArea; }
    double twipsPerPixelX() const override { return m_twipsPerPixel; }
    double twipsPerPixelY() const override { return m_twipsPerPixel; }
    quint32 tickCount() override { return m_ticks; }
    void sleepOneMillisecond() override { ++m_ticks; ++m_sleeps; }

    quint32 sleeps() const { return m_sleeps; }

private:
    QRect m_screen;
    QRect m_workArea;
    double m_twipsPerPixel;
    quint32 m_ticks = 1000;
    quint32 m_sleeps = 0;
};
