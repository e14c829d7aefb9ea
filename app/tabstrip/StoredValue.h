#pragma once

#include "TabPicture.h"

#include <QString>
#include <QVariant>

#include <optional>

// Conversions of values read from a property bag into the types of the tab
// strip's properties. A value that does not convert gives nothing, and the
// reader skips that property.
namespace StoredValue
{

// A whole number within 32 bits; numbers with a fraction and numeric text are
// rounded half to even; true is -1.
std::optional<qint32> toLong(const QVariant& value);
// A colour value: a whole number from -2^31 to 2^32 - 1, kept as its low 32 bits.
std::optional<quint32> toColor(const QVariant& value);
// Text, or a number written as text.
std::optional<QString> toText(const QVariant& value);
// A picture; an empty value is no picture (a null pointer).
std::optional<TabPicturePtr> toPicture(const QVariant& value);

} // namespace StoredValue
