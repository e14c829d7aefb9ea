#pragma once

#include <QEvent>
#include <QtGlobal>

class QWidget;

// Window handles and style words for the control's windows. A widget gets a
// 32-bit handle on first use; its style and extended style are kept beside
// it, and a window that draws its own frame (AlertBox) follows the style
// when the frame is re-applied with SetWindowPos and SWP_FRAMECHANGED.
namespace WindowStyle
{

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr quint32 WS_THICKFRAME = 0x40000;
constexpr quint32 WS_EX_TOOLWINDOW = 0x80;
constexpr quint32 WS_EX_LAYERED = 0x80000;

constexpr quint32 SWP_NOSIZE = 0x1;
constexpr quint32 SWP_NOMOVE = 0x2;
constexpr quint32 SWP_NOZORDER = 0x4;
constexpr quint32 SWP_FRAMECHANGED = 0x20;

// Sent to a window whose frame was re-applied.
constexpr QEvent::Type FrameChanged = QEvent::Type(QEvent::User + 0x2A1);

quint32 handleOf(QWidget* window);
// The window of a handle, or null (also for a window that is gone).
QWidget* windowOf(quint32 handle);

// 0 and no change for an unknown handle or index.
quint32 GetWindowLong(quint32 handle, int index);
// Returns the previous value; 0 for an unknown handle or index.
quint32 SetWindowLong(quint32 handle, int index, quint32 value);
// Re-applies the frame (SWP_FRAMECHANGED); with SWP_NOZORDER nothing is
// re-ordered and insertAfter does not matter. False for an unknown handle.
bool SetWindowPos(quint32 handle, quint32 insertAfter, quint32 flags);

} // namespace WindowStyle
