/*
 * Cuts a text before or after the first match of a marker, counting characters from 1, and strips
 * spaces.
 */
#include "TextCut.h"

#include "core/Blanks.h"

#include "core/AppError.h"

namespace
{
qsizetype positionOf(const QString& text, const QString& marker, Qt::CaseSensitivity cs)
{
    return text.indexOf(marker, 0, cs) + 1;
}
} // namespace

void TextCut::raiseInvalidCall()
{
    throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
}

QString TextCut::Tail(const QString& text, const QString& marker, qsizetype start, Qt::CaseSensitivity cs)
{
    // "a=bc" cut at "=" with start 1 counts 4 - 2 - 1 + 1 = 2 and returns "bc".
    const qsizetype count = text.size() - positionOf(text, marker, cs) - start + 1;
    // QString::right returns the whole text for a negative count, so that case has to fail here.
    if (count < 0) {
        raiseInvalidCall();
    }
    return text.right(count);
}

QString TextCut::Head(const QString& text, const QString& marker, Qt::CaseSensitivity cs)
{
    const qsizetype p = positionOf(text, marker, cs);
    if (p == 0) {
        raiseInvalidCall();
    }
    return text.left(p - 1);
}

QString TextCut::trimBlanks(const QString& text)
{
    // The leading :: reaches the global function; without it this would call itself without end.
    return ::trimBlanks(text);
}

QString TextCut::trimLeadingBlanks(const QString& text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin) == QLatin1Char(' ')) {
        ++begin;
    }
    return text.mid(begin);
}
