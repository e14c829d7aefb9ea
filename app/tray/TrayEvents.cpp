/*
 * Maps tray activations to mouse codes and codes to the events raised for them, with the button as
 * 1 for left, 2 for right and 0 for none. It also shortens tray texts. The functions keep no
 * state.
 */
#include "TrayEvents.h"

TrayEvents::Raised TrayEvents::eventForCode(int code)
{
    switch (code) {
    case MouseMoveCode:
        return {Event::MouseMove, 0};
    case LeftUp:
        return {Event::MouseDown, 1};
    case LeftDoubleClick:
        return {Event::DoubleClick, 1};
    case RightDown:
        return {Event::MouseDown, 2};
    case RightUp:
        return {Event::MouseUp, 2};
    case RightDoubleClick:
        return {Event::DoubleClick, 2};
    case BalloonShown:
        return {Event::BalloonShow, 0};
    case BalloonHidden:
        return {Event::BalloonHide, 0};
    case BalloonTimedOut:
        return {Event::BalloonTimeOut, 0};
    case BalloonUserClick:
        return {Event::BalloonClicked, 0};
    default:
        // Codes without a case, LeftDown among them, give a default Raised.
        return {};
    }
}

QList<int> TrayEvents::codesForActivation(Activation activation, bool statusNotifierHost)
{
    switch (activation) {
    case Activation::Trigger:
        // The StatusNotifierItem protocol has no separate double-click call, so one activation
        // there also supplies the double-click code.
        if (statusNotifierHost) {
            return {LeftDown, LeftUp, LeftDoubleClick};
        }
        return {LeftDown, LeftUp};
    case Activation::DoubleClick:
        return {LeftDoubleClick};
    case Activation::Context:
        return {RightDown, RightUp};
    case Activation::MiddleClick:
    case Activation::Unknown:
        break;
    }
    return {};
}

QString TrayEvents::cutTooltip(const QString& tip)
{
    return tip.left(MaxTooltip);
}

// Shorter text comes back whole. Length counts UTF-16 units, so a character outside the basic
// plane uses two of the 255.
QString TrayEvents::cutBalloonText(const QString& text)
{
    return text.left(255);
}

QString TrayEvents::cutBalloonTitle(const QString& title)
{
    return title.left(63);
}
