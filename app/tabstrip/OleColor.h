#pragma once

#include <QtGlobal>

// Colour values as controls store them: 0x00BBGGRR for a plain colour, or
// 0x80000000 plus the index of a system colour (the desktop's scheme decides
// what it looks like). Drawing turns a system colour into a plain one first.
namespace OleColor
{

constexpr quint32 SystemFlag = 0x80000000u;
// System colour indices the tab strip uses.
constexpr int ButtonFaceIndex = 15;
constexpr int ButtonTextIndex = 18;

constexpr quint32 rgb(int red, int green, int blue)
{
    return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
}

constexpr quint32 system(int index)
{
    return SystemFlag | quint32(index);
}

constexpr bool isSystem(quint32 value)
{
    return (value & 0xFF000000u) == SystemFlag;
}

constexpr int systemIndex(quint32 value)
{
    return int(value & 0x00FFFFFFu);
}

constexpr int red(quint32 value)
{
    return int(value & 0xFFu);
}

constexpr int green(quint32 value)
{
    return int((value >> 8) & 0xFFu);
}

constexpr int blue(quint32 value)
{
    return int((value >> 16) & 0xFFu);
}

// A plain colour with delta added to each of red, green and blue, each kept within 0..255.
constexpr quint32 shifted(quint32 plain, int delta)
{
    return rgb(qBound(0, red(plain) + delta, 255), qBound(0, green(plain) + delta, 255),
               qBound(0, blue(plain) + delta, 255));
}

} // namespace OleColor
