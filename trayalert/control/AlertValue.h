#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QVariant>

// Conversions of the values a host hands the control (stored properties,
// late-bound arguments) into the types of its properties and arguments, with
// the usual coercions: numbers from numbers, booleans (true is -1) and numeric
// text, fractions rounded half to even.
namespace AlertValue
{

enum class Conversion { Ok, TypeMismatch, Overflow };

// The nearest whole number, a half going to the even neighbour.
double roundHalfEven(double value);

// A whole number from lowest to highest.
Conversion toWhole(const QVariant& value, qint64 lowest, qint64 highest, qint64& out);
// A colour value: a whole number from -2^31 to 2^32 - 1, kept as its low 32 bits.
Conversion toColor(const QVariant& value, quint32& out);
Conversion toDouble(const QVariant& value, double& out);
// A boolean; a number is true when it is not 0, text "True" or "False" in any case.
Conversion toBool(const QVariant& value, bool& out);
// Text; a number or a boolean as text.
Conversion toText(const QVariant& value, QString& out);
Conversion toFont(const QVariant& value, QFont& out);
// A picture; an empty value is no picture (a null image).
Conversion toPicture(const QVariant& value, QImage& out);

} // namespace AlertValue
