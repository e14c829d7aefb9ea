#pragma once

#include <QByteArray>
#include <QImage>

// The splash's pictures as the program carries them: the pixels themselves,
// compressed, behind a short header (magic "BLSP", width, height and pixel
// ratio, each a 32-bit big-endian number). Reading one needs no image
// decoder: a PNG would have Qt load every image format plugin to ask which
// of them reads it.
namespace SplashPicture
{
QByteArray encode(const QImage& picture);
// The picture, in RGB32 with its pixel ratio; null for data that is not one.
QImage decode(const QByteArray& data);
} // namespace SplashPicture
