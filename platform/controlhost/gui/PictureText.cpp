/*
 * Converts a picture to base64 text and back, through an in-memory buffer holding a complete image
 * file. No format marker is stored beside the text, so fromText() learns whether it was an icon
 * from the format the reader detects in the bytes.
 */
#include "PictureText.h"

#include <QBuffer>
#include <QImageReader>

namespace PictureText
{

QByteArray toText(const QImage& image, bool icon)
{
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Icons larger than the ICO format holds are kept as PNG.
    if (!(icon && image.width() <= 256 && image.height() <= 256 && image.save(&buffer, "ICO"))) {
        // A failed ICO save may leave partial output, so the PNG starts again from an empty buffer
        // at position 0.
        bytes.clear();
        buffer.seek(0);
        image.save(&buffer, "PNG");
    }
    return bytes.toBase64();
}

QImage fromText(const QByteArray& text, bool* isIcon)
{
    if (isIcon) {
        *isIcon = false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed());
    if (!decoded || decoded.decoded.isEmpty()) {
        return {};
    }
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (isIcon && !image.isNull()) {
        *isIcon = format == "ico";
    }
    return image;
}

} // namespace PictureText
