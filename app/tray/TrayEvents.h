#pragma once

#include <QList>
#include <QString>

// The notification icon's activity codes and the events they raise.
namespace TrayEvents {
enum class Event { None, MouseMove, MouseDown, MouseUp, DoubleClick, BalloonShow, BalloonHide, BalloonTimeOut,
    BalloonClicked };

struct Raised {
    Event event = Event::None;
    int button = 0; // 1 left, 2 right; 0 for events without a button
    bool operator==(const Raised&) const = default;
};

enum Code {
    MouseMoveCode = 512,
    LeftDown = 513,
    LeftUp = 514,
    LeftDoubleClick = 515,
    RightDown = 516,
    RightUp = 517,
    RightDoubleClick = 518,
    BalloonShown = 1026,
    BalloonHidden = 1027,
    BalloonTimedOut = 1028,
    BalloonUserClick = 1029,
};

// The one table from activity code to event.
Raised eventForCode(int code);

// How the desktop reported a click on the icon (QSystemTrayIcon's reasons).
enum class Activation { Trigger, DoubleClick, Context, MiddleClick, Unknown };
// The activity codes an activation stands for: a left click (Trigger) is a
// left button down and up, a double click the left double click, the context
// request a right button down and up. A StatusNotifierItem host reports every
// left click as a Trigger and never a double click, so there a Trigger also
// stands for the double click that opens the main window.
QList<int> codesForActivation(Activation activation, bool statusNotifierHost);

// Tooltips are cut to what the notification area holds: 127 characters.
constexpr int MaxTooltip = 127;
QString cutTooltip(const QString& tip);
// Balloon texts: 255 characters, titles 63.
QString cutBalloonText(const QString& text);
QString cutBalloonTitle(const QString& title);
} // namespace TrayEvents
