#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <memory>

// A picture shown on a tab. The model only needs its kind and its size, kept
// in HIMETRIC units (hundredths of a millimetre) as picture objects report
// them; the drawing side holds the pixels.
class TabPicture
{
public:
    enum class Kind { Bitmap, Icon };

    virtual ~TabPicture() = default;
    virtual Kind kind() const = 0;
    virtual qint32 himetricWidth() const = 0;
    virtual qint32 himetricHeight() const = 0;
};

// A picture or none (null). Pictures are shared and never changed after creation.
using TabPicturePtr = std::shared_ptr<const TabPicture>;

Q_DECLARE_METATYPE(TabPicturePtr)
