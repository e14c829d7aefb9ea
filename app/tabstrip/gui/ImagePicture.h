#pragma once

#include "tabstrip/TabPicture.h"

#include <QImage>
#include <QString>

// A tab picture held as an image. Its size in HIMETRIC units is that of the
// image at 96 pixels per inch, rounded as picture objects round it.
class ImagePicture : public TabPicture
{
public:
    ImagePicture(QImage image, Kind kind);

    Kind kind() const override { return m_kind; }
    qint32 himetricWidth() const override { return m_himetricWidth; }
    qint32 himetricHeight() const override { return m_himetricHeight; }
    const QImage& image() const { return m_image; }

    static TabPicturePtr create(const QImage& image, Kind kind = Kind::Bitmap);
    // An image file; ".ico" files become icons. None when the file cannot be read.
    static TabPicturePtr load(const QString& fileName);
    // The image of a picture made here; null for none or for another kind of picture.
    static const QImage* imageOf(const TabPicturePtr& picture);

private:
    QImage m_image;
    Kind m_kind;
    qint32 m_himetricWidth;
    qint32 m_himetricHeight;
};
