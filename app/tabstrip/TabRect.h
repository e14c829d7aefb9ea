#pragma once

#include <QtGlobal>

// A rectangle in pixels of the control, right and bottom exclusive: a point
// lies in it when left <= x < right and top <= y < bottom.
struct TabRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    qint64 width() const { return qint64(right) - left; }
    qint64 height() const { return qint64(bottom) - top; }
    bool contains(qint64 x, qint64 y) const { return left <= x && x < right && top <= y && y < bottom; }
    bool operator==(const TabRect&) const = default;
};
