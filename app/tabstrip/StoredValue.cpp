/*
 * Turns loosely typed stored values into 32-bit numbers, colours, text and pictures. Numbers and
 * colours share one converter that picks a path by the value's type, works in 64 bits and checks
 * the caller's range before the result is narrowed. An empty optional means the value did not
 * convert, which callers must keep apart from valid results such as 0 or a null picture.
 */
#include "StoredValue.h"

#include "TabGeometry.h"

#include <cmath>
#include <limits>

namespace StoredValue
{
namespace
{
std::optional<qint64> toWhole(const QVariant& value, qint64 lowest, qint64 highest)
{
    double number = 0;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 whole = value.toLongLong();
        if (whole < lowest || whole > highest) {
            return std::nullopt;
        }
        return whole;
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong whole = value.toULongLong();
        // Only the upper bound needs a test, since an unsigned value cannot lie below lowest,
        // which both callers pass as a negative number.
        if (whole > qulonglong(highest)) {
            return std::nullopt;
        }
        return qint64(whole);
    }
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok) {
            return std::nullopt;
        }
        break;
    }
    default:
        return std::nullopt;
    }
    // The half-unit margins admit what still rounds into range: for toLong 2147483647.4 becomes
    // 2147483647, while 2147483647.5 would round to 2147483648 and is refused.
    if (!std::isfinite(number) || number < double(lowest) - 0.5 || number >= double(highest) + 0.5) {
        return std::nullopt;
    }
    const qint64 whole = TabGeometry::roundHalfEven(number);
    if (whole < lowest || whole > highest) {
        return std::nullopt;
    }
    return whole;
}
} // namespace

std::optional<qint32> toLong(const QVariant& value)
{
    const auto whole = toWhole(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!whole) {
        return std::nullopt;
    }
    return qint32(*whole);
}

std::optional<quint32> toColor(const QVariant& value)
{
    const auto whole = toWhole(value, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max());
    if (!whole) {
        return std::nullopt;
    }
    // The cast wraps negatives modulo 2^32, so a system colour stored as the signed number
    // -2147483633 becomes 0x8000000F.
    return quint32(*whole);
}

std::optional<QString> toText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toString();
    default:
        return std::nullopt;
    }
}

std::optional<TabPicturePtr> toPicture(const QVariant& value)
{
    // A filled optional holding a null pointer, so the reader sets no picture instead of skipping
    // the property.
    if (!value.isValid()) {
        return TabPicturePtr();
    }
    if (value.metaType() == QMetaType::fromType<TabPicturePtr>()) {
        return value.value<TabPicturePtr>();
    }
    return std::nullopt;
}

} // namespace StoredValue
