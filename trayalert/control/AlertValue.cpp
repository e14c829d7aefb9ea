#include "AlertValue.h"

#include <cmath>
#include <limits>

namespace AlertValue
{
namespace
{
// Reads floating point and numeric text only; integers and booleans are handled by the callers, so
// here they count as no number. NaN and infinity can pass, which is why callers test std::isfinite
// afterwards.
bool isNumber(const QVariant& value, double& number)
{
    switch (value.metaType().id()) {
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble();
        return true;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}
} // namespace

double roundHalfEven(double value)
{
    // A half is exact in binary, so comparing with == is enough. 2.5 becomes 2 * round(1.25) = 2
    // and 3.5 becomes 2 * round(1.75) = 4.
    if (std::abs(value - std::trunc(value)) == 0.5) {
        return 2.0 * std::round(value / 2.0);
    }
    return std::round(value);
}

Conversion toWhole(const QVariant& value, qint64 lowest, qint64 highest, qint64& out)
{
    double number = 0;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // True still faces the range test below, so with a lowest of 0 its -1 is an Overflow.
        number = value.toBool() ? -1 : 0;
        break;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        // Integers stay out of double, which would lose digits above 2^53.
        const qint64 whole = value.toLongLong();
        if (whole < lowest || whole > highest) {
            return Conversion::Overflow;
        }
        out = whole;
        return Conversion::Ok;
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong whole = value.toULongLong();
        // A negative highest would turn into a huge number when cast to unsigned, so it is ruled
        // out first.
        if (highest < 0 || whole > qulonglong(highest)) {
            return Conversion::Overflow;
        }
        out = qint64(whole);
        return Conversion::Ok;
    }
    default:
        if (!isNumber(value, number)) {
            return Conversion::TypeMismatch;
        }
    }
    // Limits the value before the cast, since casting a double outside qint64's range is
    // undefined. With highest 32767, 32767.4 goes on and becomes 32767, while 32767.5 is refused
    // because it would round to 32768.
    if (!std::isfinite(number) || number < double(lowest) - 0.5 || number >= double(highest) + 0.5) {
        return Conversion::Overflow;
    }
    const qint64 whole = qint64(roundHalfEven(number));
    // An odd lower bound needs this second test: with lowest 1, 0.5 passes above but rounds to 0.
    if (whole < lowest || whole > highest) {
        return Conversion::Overflow;
    }
    out = whole;
    return Conversion::Ok;
}

Conversion toColor(const QVariant& value, quint32& out)
{
    qint64 whole = 0;
    const Conversion result
        = toWhole(value, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max(), whole);
    if (result == Conversion::Ok) {
        // The cast wraps modulo 2^32, so -1 and 4294967295 both give 0xFFFFFFFF.
        out = quint32(whole);
    }
    return result;
}

Conversion toDouble(const QVariant& value, double& out)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        out = value.toBool() ? -1 : 0;
        return Conversion::Ok;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        out = value.toDouble();
        return Conversion::Ok;
    default: {
        double number = 0;
        if (!isNumber(value, number)) {
            return Conversion::TypeMismatch;
        }
        if (!std::isfinite(number)) {
            return Conversion::Overflow;
        }
        out = number;
        return Conversion::Ok;
    }
    }
}

Conversion toBool(const QVariant& value, bool& out)
{
    if (value.metaType().id() == QMetaType::Bool) {
        out = value.toBool();
        return Conversion::Ok;
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            out = true;
            return Conversion::Ok;
        }
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            out = false;
            return Conversion::Ok;
        }
    }
    // Other text must be numeric: "0" is false, "-1" is true and "yes" is a TypeMismatch.
    double number = 0;
    const Conversion result = toDouble(value, number);
    if (result == Conversion::Ok) {
        out = number != 0;
    }
    return result;
}

Conversion toText(const QVariant& value, QString& out)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        out = value.toString();
        return Conversion::Ok;
    case QMetaType::Bool:
        out = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return Conversion::Ok;
    default: {
        double number = 0;
        // The number only proves that the value is numeric; the text comes from the variant
        // itself. An infinite value fails here too, as TypeMismatch and not Overflow.
        if (toDouble(value, number) != Conversion::Ok) {
            return Conversion::TypeMismatch;
        }
        out = value.toString();
        return Conversion::Ok;
    }
    }
}

Conversion toFont(const QVariant& value, QFont& out)
{
    // QVariant could make a font out of text, so the exact type is asked for.
    if (value.metaType().id() != QMetaType::QFont) {
        return Conversion::TypeMismatch;
    }
    out = value.value<QFont>();
    return Conversion::Ok;
}

Conversion toPicture(const QVariant& value, QImage& out)
{
    if (!value.isValid()) {
        out = QImage();
        return Conversion::Ok;
    }
    if (value.metaType().id() != QMetaType::QImage) {
        return Conversion::TypeMismatch;
    }
    out = value.value<QImage>();
    return Conversion::Ok;
}

} // namespace AlertValue
