/*
 * Gives one control at a time a sizing frame by adding WS_THICKFRAME to its window style, and puts
 * the old style back later. AllowResize remembers the control and its previous style;
 * DisallowResize uses both to undo the change, and also runs when another control takes over or
 * this object is destroyed. A ControlError in either is shown as a warning and goes no further.
 */
#include "CRESIZECTL.h"

#include "ControlError.h"
#include "WindowStyle.h"
#include "prompt/Prompt.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace
{
// Reads the window handle from the object's "hwnd" property. A null object, a missing or
// non-numeric property and a zero handle all throw NotSupported.
quint32 handleProperty(const QObject* object)
{
    const QVariant handle = object ? object->property("hwnd") : QVariant();
    bool ok = false;
    const quint32 value = handle.toUInt(&ok);
    if (!handle.isValid() || !ok || value == 0)
        throw ControlError::standard(ControlError::NotSupported);
    return value;
}

void warn(const QString& routine, const ControlError& error)
{
    // The number is filled in first; the two texts then go in together, so a percent sequence
    // inside one of them is not taken for a placeholder.
    Prompt::current().ask(QStringLiteral("%1:Error in call to %2().\n\nError Description: %3")
                              .arg(error.number())
                              .arg(routine, error.description()),
                          Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Warning"));
}
} // namespace

CRESIZECTL::~CRESIZECTL()
{
    DisallowResize();
}

void CRESIZECTL::AllowResize(QObject* ctl)
{
    try {
        // Everything the control must offer is checked first, so a control
        // that lacks any of it changes nothing.
        const quint32 handle = handleProperty(ctl);
        const quint32 parent = handleProperty(ctl->property("Parent").value<QObject*>());
        if (ctl->metaObject()->indexOfMethod("ZOrder(int)") < 0)
            throw ControlError::standard(ControlError::NotSupported);
        // Released before the style is read. If ctl is already the current control, its original
        // style is back by then; otherwise the sizing frame would be saved as the style to
        // restore.
        if (m_current)
            DisallowResize();
        const quint32 previous = WindowStyle::GetWindowLong(handle, WindowStyle::GWL_STYLE);
        const quint32 style = previous | WindowStyle::WS_THICKFRAME;
        if (style != 0) {
            WindowStyle::SetWindowLong(handle, WindowStyle::GWL_STYLE, style);
            // SWP_FRAMECHANGED makes the window recompute its frame for the new style; the other
            // flags leave size, position and stacking alone.
            WindowStyle::SetWindowPos(handle, parent,
                                      WindowStyle::SWP_NOSIZE | WindowStyle::SWP_NOMOVE | WindowStyle::SWP_NOZORDER
                                          | WindowStyle::SWP_FRAMECHANGED);
        }
        QMetaObject::invokeMethod(ctl, "ZOrder", Q_ARG(int, 0));
        // Recorded last, so an error thrown above leaves no half-prepared control to undo.
        m_previousStyle = previous;
        m_current = ctl;
    } catch (const ControlError& error) {
        warn(QStringLiteral("AllowResize"), error);
    }
}

void CRESIZECTL::DisallowResize()
{
    QObject* ctl = m_current;
    // Forgotten before the restore is tried, so a control whose handle can no longer be read is
    // warned about once and not tried again.
    m_current = nullptr;
    if (!ctl)
        return;
    try {
        const quint32 handle = handleProperty(ctl);
        WindowStyle::SetWindowLong(handle, WindowStyle::GWL_STYLE, m_previousStyle);
        WindowStyle::SetWindowPos(handle, 0,
                                  WindowStyle::SWP_NOSIZE | WindowStyle::SWP_NOMOVE | WindowStyle::SWP_NOZORDER
                                      | WindowStyle::SWP_FRAMECHANGED);
    } catch (const ControlError& error) {
        warn(QStringLiteral("DisallowResize"), error);
    }
}
