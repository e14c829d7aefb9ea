#pragma once

#include <QPointer>

class QObject;

// Gives a control window a sizing frame and brings it to the front of its
// container. The control is reached by name: it must have the properties
// "hwnd" and "Parent" (an object with "hwnd") and the invokable
// "ZOrder(int)". DisallowResize gives the last control its previous style
// back, so only the control most recently given a frame keeps it.
class CRESIZECTL
{
public:
    CRESIZECTL() = default;
    ~CRESIZECTL();
    CRESIZECTL(const CRESIZECTL&) = delete;
    CRESIZECTL& operator=(const CRESIZECTL&) = delete;

    // Failures show a "Warning" message box and change nothing.
    void AllowResize(QObject* ctl);
    void DisallowResize();

    QObject* currentControl() const { return m_current; }

private:
    QPointer<QObject> m_current;
    quint32 m_previousStyle = 0;
};
