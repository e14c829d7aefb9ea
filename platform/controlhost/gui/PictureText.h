#pragma once

#include <QByteArray>
#include <QImage>

// A picture as text, for forms saved as XML: the image file's bytes
// (PNG, or ICO for an icon) in base64. Empty text is no picture.
namespace PictureText
{

QByteArray toText(const QImage& image, bool icon = false);
// The picture of text; a null image for empty or unreadable text. isIcon
// (optional) tells whether the text held an icon.
QImage fromText(const QByteArray& text, bool* isIcon = nullptr);

} // namespace PictureText
