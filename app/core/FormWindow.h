#pragma once

#include <QtGlobal>

// What saving and restoring a window's place needs of a window: its position
// and size in twips, its state, and the screen it is on. Forms implement it
// over their widget; tests use a fake.
class FormWindow
{
public:
    enum class State { Normal, Minimised, Maximised };

    virtual ~FormWindow() = default;

    virtual qint32 left() const = 0;
    virtual qint32 top() const = 0;
    virtual qint32 width() const = 0;
    virtual qint32 height() const = 0;
    virtual State state() const = 0;

    // Moves and sizes the window (twips); false when it cannot be moved, as a
    // minimised or maximised window cannot.
    virtual bool move(qint32 left, qint32 top, qint32 width, qint32 height) = 0;
    // Maximises the window; false when it cannot.
    virtual bool maximise() = 0;

    // The screen's size in twips and the twips per pixel of the display.
    virtual qint32 screenWidth() const = 0;
    virtual qint32 screenHeight() const = 0;
    virtual qint32 twipsPerPixelX() const = 0;
    virtual qint32 twipsPerPixelY() const = 0;
};
