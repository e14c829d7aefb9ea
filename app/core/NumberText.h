#pragma once

#include <QString>

#include <optional>

// Numbers read from text and narrowed to 16 or 32 bits by the classic rules
// that the stored data and the error numbers of the program follow: a text
// that is not a number is error 13 "Type mismatch", a value outside the
// target range is error 6 "Overflow", and halves round to the even number.
namespace NumberText
{

// The whole text as a number: blanks around it, an optional sign, digits with
// an optional decimal point, and an optional exponent (e, E, d or D, an
// optional sign, digits). std::nullopt for anything else, the empty text
// included.
std::optional<double> parseNumber(QStringView text);

// A money amount as parseNumber reads it, with commas as thousands separators
// allowed in the integer part ("1,024.00", "12,345,678.9"). Each comma must be
// followed by three digits, so "1,5" (a decimal comma) is no amount rather than
// fifteen. A leading "$" is the caller's to remove.
std::optional<double> parseAmount(QStringView text);

// The number at the start of text, read as far as it goes: blanks, tabs and
// line feeds are skipped wherever they are, then an optional sign, digits,
// a decimal point with digits and an exponent as above. 0 when the text does
// not start with a number ("7x" is 7, "Jul" is 0). Radix prefixes are not read.
double leadingValue(QStringView text);

// Halves go to the even number: 2.5 -> 2, 3.5 -> 4, -5.5 -> -6.
double roundHalfEven(double value);

// value rounded half to even; raises error 6 "Overflow" outside -32768..32767.
qint16 toInt16(double value);
// parseNumber(text) rounded to 16 bits; raises error 13 "Type mismatch" when
// the text is not a number and error 6 "Overflow" when it is out of range.
qint16 toInt16(QStringView text);

// value rounded half to even; raises error 6 "Overflow" outside 32 bits.
qint32 toInt32(double value);
// parseNumber(text) rounded to 32 bits; errors as toInt16(text).
qint32 toInt32(QStringView text);

} // namespace NumberText
