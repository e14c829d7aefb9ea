#pragma once

#include <QString>

// Cutting page text around a marker. Positions are 1-based as the routines
// below count them: p is the position of the first occurrence of the marker
// in the text, 0 when it does not occur. Failures raise AppError 5
// ("Invalid procedure call or argument").
namespace TextCut
{

// The text from position p + start to its end: its last len - p - start + 1
// characters. Without the marker that is the text less its first start - 1
// characters; a negative count fails.
QString Tail(const QString& text, const QString& marker, qsizetype start, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The text before the marker (its first p - 1 characters); fails when the
// marker does not occur.
QString Head(const QString& text, const QString& marker, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Removes blanks (space characters only) at both ends, or at the start.
QString trimBlanks(const QString& text);
QString trimLeadingBlanks(const QString& text);

// Raises AppError 5, "Invalid procedure call or argument".
[[noreturn]] void raiseInvalidCall();

} // namespace TextCut
