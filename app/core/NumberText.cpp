/*
 * Turns text into doubles and narrows doubles to 16 or 32 bits. readNumber does the parsing over a
 * Scanner and reports where the number ended; parseNumber then demands that only blanks follow,
 * while leadingValue keeps whatever was read. parseAmount checks and strips the commas before
 * handing plain text to parseNumber. The text forms of toInt16 and toInt32 pass through
 * numberOrMismatch, so text that is no number raises error 13 before the range check can raise
 * error 6.
 */
#include "NumberText.h"

#include "AppError.h"

#include <cmath>

namespace
{
// ASCII digits only, unlike QChar::isDigit, so subtracting '0' in readNumber gives the digit's
// value.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSign(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+');
}

bool isExponentMark(QChar c)
{
    return c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Walks a text; with skipInside set, blanks, tabs and line feeds between the
// characters of a number are passed over as if they were not there.
class Scanner
{
public:
    // The scanner keeps only a view, so the text must outlive it.
    Scanner(QStringView text, qsizetype pos, bool skipInside)
        : m_text(text)
        , m_pos(pos)
        , m_skipInside(skipInside)
    {
    }

    // With skipInside set, peeking moves the position past blanks. At the end it gives a null
    // QChar, which none of the character tests accept, so the loops in readNumber stop there.
    QChar peek()
    {
        while (m_skipInside && m_pos < m_text.size()
               && (isBlank(m_text[m_pos]) || m_text[m_pos] == QLatin1Char('\n'))) {
            ++m_pos;
        }
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }
    // Advances even at the end of the text, so call it only after peek() has shown a wanted
    // character.
    QChar take()
    {
        const QChar c = peek();
        ++m_pos;
        return c;
    }
    qsizetype pos() const { return m_pos; }

private:
    QStringView m_text;
    qsizetype m_pos;
    bool m_skipInside;
};

struct Reading {
    std::optional<double> value; // no value: no digits at all
    // Set when an exponent mark has no digits after it: "12e" still yields 12, which leadingValue
    // returns and parseNumber refuses.
    bool exponentIncomplete = false;
    qsizetype end = 0; // index after the last character that belongs to the number
};

// Reads [sign] digits [. digits] [exponent [sign] digits] as far as it goes.
Reading readNumber(Scanner& s)
{
    Reading r;
    bool negative = false;
    if (isSign(s.peek())) {
        negative = s.take() == QLatin1Char('-');
    }
    QString digits;
    // The point is left out of digits and made up for in the exponent: "1.25e2" gives digits
    // "125", scale 2 and exponent 2, converted as "125e0", which is 125.
    int scale = 0; // digits after the decimal point
    while (isDigit(s.peek())) {
        digits.append(s.take());
    }
    qsizetype end = s.pos();
    if (s.peek() == QLatin1Char('.')) {
        s.take();
        while (isDigit(s.peek())) {
            digits.append(s.take());
            ++scale;
        }
        // A point counts as part of the number with digits on either side, so "5." and ".5" are
        // read whole but "." alone is not a number.
        if (!digits.isEmpty()) {
            end = s.pos();
        }
    }
    if (digits.isEmpty()) {
        return r;
    }
    long exponent = 0;
    if (isExponentMark(s.peek())) {
        s.take();
        bool negativeExponent = false;
        if (isSign(s.peek())) {
            negativeExponent = s.take() == QLatin1Char('-');
        }
        bool exponentDigits = false;
        while (isDigit(s.peek())) {
            exponentDigits = true;
            // Beyond this every value is infinite or zero already.
            exponent = std::min(exponent * 10 + (s.take().unicode() - '0'), 100000L);
        }
        if (exponentDigits) {
            exponent = negativeExponent ? -exponent : exponent;
            end = s.pos();
        } else {
            r.exponentIncomplete = true;
            exponent = 0;
        }
    }
    r.end = end;
    bool ok = false;
    double value = QString(digits + QLatin1Char('e') + QString::number(exponent - scale)).toDouble(&ok);
    // A failed conversion that gave infinity is kept, so a huge number later raises "Overflow" in
    // the narrowing functions and not "Type mismatch".
    if (!ok && !std::isinf(value)) {
        value = 0.0; // underflow
    }
    r.value = negative ? -value : value;
    return r;
}

double numberOrMismatch(QStringView text)
{
    const auto value = NumberText::parseNumber(text);
    if (!value) {
        throw AppError(13, QStringLiteral("Type mismatch"));
    }
    return *value;
}
} // namespace

std::optional<double> NumberText::parseNumber(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    Scanner s(text, start, false);
    const Reading r = readNumber(s);
    if (!r.value || r.exponentIncomplete) {
        return std::nullopt;
    }
    qsizetype end = r.end;
    while (end < text.size() && isBlank(text[end])) {
        ++end;
    }
    if (end != text.size()) {
        return std::nullopt;
    }
    return r.value;
}

std::optional<double> NumberText::parseAmount(QStringView text)
{
    if (!text.contains(QLatin1Char(','))) {
        return parseNumber(text);
    }
    // The grouped digits run from after the blanks and the sign to the first
    // character that is neither a digit nor a comma.
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    if (start < text.size() && isSign(text[start])) {
        ++start;
    }
    qsizetype end = start;
    while (end < text.size() && (isDigit(text[end]) || text[end] == QLatin1Char(','))) {
        ++end;
    }
    const QStringView grouped = text.mid(start, end - start);
    const qsizetype firstComma = grouped.indexOf(QLatin1Char(','));
    // One to three digits must precede the first comma, and each group adds four characters:
    // "12,345,678" has 10 - 2 = 8 left and passes, "1,5" has 2 and fails.
    if (firstComma < 1 || firstComma > 3 || (grouped.size() - firstComma) % 4 != 0) {
        return std::nullopt;
    }
    QString plain = text.left(start).toString();
    plain += grouped.left(firstComma);
    for (qsizetype i = firstComma; i < grouped.size(); i += 4) {
        const QStringView group = grouped.mid(i + 1, 3);
        // The length check alone would let "1,2,3,456" through; here its first group is "2,3" and
        // is refused.
        if (grouped[i] != QLatin1Char(',') || group.contains(QLatin1Char(','))) {
            return std::nullopt;
        }
        plain += group;
    }
    // The rest is copied unchecked, since parseNumber refuses a comma left in it, as in
    // "1,024.5,6".
    plain += text.mid(end);
    return parseNumber(plain);
}

double NumberText::leadingValue(QStringView text)
{
    Scanner s(text, 0, true);
    return readNumber(s).value.value_or(0.0);
}

double NumberText::roundHalfEven(double value)
{
    double rounded = std::round(value);
    // std::round moves halves away from zero, so an odd result from an exact half goes one step
    // back: 2.5 gives 3, then 2; -2.5 gives -3, then -2.
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(rounded, 2.0) != 0.0) {
        rounded -= std::copysign(1.0, value);
    }
    return rounded;
}

qint16 NumberText::toInt16(double value)
{
    const double rounded = roundHalfEven(value);
    // Written as a negated range test so that NaN, which fails every comparison, also raises the
    // error. Rounding comes first: 32767.4 fits, 32767.5 becomes 32768 and does not.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        throw AppError(6, QStringLiteral("Overflow"));
    }
    return qint16(rounded);
}

qint16 NumberText::toInt16(QStringView text)
{
    return toInt16(numberOrMismatch(text));
}

qint32 NumberText::toInt32(double value)
{
    const double rounded = roundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        throw AppError(6, QStringLiteral("Overflow"));
    }
    return qint32(rounded);
}

qint32 NumberText::toInt32(QStringView text)
{
    return toInt32(numberOrMismatch(text));
}
