/*
 * Wraps an image as an immutable shared tab picture, working out its HIMETRIC size once at
 * construction. Loading goes through the same creation step as an image in memory, so an
 * unreadable file and a null image both end as no picture.
 */
#include "ImagePicture.h"

#include <QFileInfo>
#include <QImageReader>

namespace
{
// pixels * 2540 / 96, rounded half away from zero.
qint32 himetricOf(int pixels)
{
    const qint64 scaled = qint64(pixels) * 2540;
    // Adding half the divisor rounds to nearest for sizes of 0 or more: 16 pixels give 40688 / 96
    // = 423.
    return qint32((scaled + 48) / 96);
}
} // namespace

ImagePicture::ImagePicture(QImage image, Kind kind)
    : m_image(std::move(image))
    , m_kind(kind)
    , m_himetricWidth(himetricOf(m_image.width()))
    , m_himetricHeight(himetricOf(m_image.height()))
{
}

TabPicturePtr ImagePicture::create(const QImage& image, Kind kind)
{
    if (image.isNull()) {
        return {};
    }
    return std::make_shared<const ImagePicture>(image, kind);
}

TabPicturePtr ImagePicture::load(const QString& fileName)
{
    QImageReader reader(fileName);
    const QImage image = reader.read();
    const bool icon = QFileInfo(fileName).suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0;
    return create(image, icon ? Kind::Icon : Kind::Bitmap);
}

const QImage* ImagePicture::imageOf(const TabPicturePtr& picture)
{
    const auto* imagePicture = dynamic_cast<const ImagePicture*>(picture.get());
    // The pointer leads into the picture, so the caller must keep the picture alive while using
    // it.
    return imagePicture ? &imagePicture->image() : nullptr;
}
