/*
 * Gives widgets numeric window handles and finds the widget again from its number. The style words
 * are stored as dynamic properties on the widget itself, so they vanish with it. handleOf has to
 * run first, because the other functions find a window only once it is in the table. SetWindowLong
 * merely stores a word; SetWindowPos with SWP_FRAMECHANGED then sends the event that tells the
 * window to take it up.
 */
#include "WindowStyle.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace
{
const char* const HandleProperty = "nxWindowHandle";
const char* const StyleProperty = "nxWindowStyle";
const char* const ExStyleProperty = "nxWindowExStyle";

QHash<quint32, QPointer<QWidget>>& handles()
{
    static QHash<quint32, QPointer<QWidget>> table;
    return table;
}

const char* propertyFor(int index)
{
    switch (index) {
    case WindowStyle::GWL_STYLE:
        return StyleProperty;
    case WindowStyle::GWL_EXSTYLE:
        return ExStyleProperty;
    default:
        return nullptr;
    }
}
} // namespace

namespace WindowStyle
{

quint32 handleOf(QWidget* window)
{
    if (!window)
        return 0;
    const QVariant known = window->property(HandleProperty);
    if (known.isValid())
        return known.toUInt();
    // Even numbers from 0x10000 up, like the system's; never reused in a run.
    static quint32 next = 0x10000;
    // The step comes before the first use, so the first handle is 0x10002.
    next += 2;
    window->setProperty(HandleProperty, next);
    handles().insert(next, window);
    // The lambda holds the number, not the widget, which is already being destroyed when it runs.
    QObject::connect(window, &QObject::destroyed, [handle = next] { handles().remove(handle); });
    return next;
}

QWidget* windowOf(quint32 handle)
{
    return handles().value(handle);
}

quint32 GetWindowLong(quint32 handle, int index)
{
    QWidget* window = windowOf(handle);
    const char* name = propertyFor(index);
    return window && name ? window->property(name).toUInt() : 0;
}

quint32 SetWindowLong(quint32 handle, int index, quint32 value)
{
    QWidget* window = windowOf(handle);
    const char* name = propertyFor(index);
    if (!window || !name)
        return 0;
    const quint32 previous = window->property(name).toUInt();
    window->setProperty(name, value);
    return previous;
}

bool SetWindowPos(quint32 handle, quint32 insertAfter, quint32 flags)
{
    Q_UNUSED(insertAfter);
    QWidget* window = windowOf(handle);
    if (!window)
        return false;
    // sendEvent delivers at once, so the window has handled the change before this function
    // returns.
    if (flags & SWP_FRAMECHANGED) {
        QEvent changed(FrameChanged);
        QCoreApplication::sendEvent(window, &changed);
    }
    return true;
}

} // namespace WindowStyle
