#pragma once

#include <QSize>
#include <QString>

// What the tab strip's model needs from the window that shows it: the client
// size to lay out in, the painting of the laid-out strip, the access keys,
// the pointer watch ("capture") that lets leaving be seen, and the
// container's ambient background colour and font.
class NotchTabHost
{
public:
    virtual ~NotchTabHost() = default;

    virtual QSize clientSize() const = 0;
    // Paints the strip from the model's state; the layout is already done.
    virtual void paintTabStrip() = 0;
    // keys: one lower-case character per tab that has an access key.
    virtual void setAccessKeys(const QString& keys) = 0;
    virtual bool hasMouseCapture() const = 0;
    virtual void setMouseCapture(bool captured) = 0;
    // Colour value (0x00BBGGRR or a system colour) of the container's background.
    virtual quint32 ambientBackColor() const = 0;
    // The container's font in the form QFont::toString() gives.
    virtual QString ambientFont() const = 0;
};
