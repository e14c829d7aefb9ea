#pragma once

#include <QString>

// Text on its way into an alert, held to what an alert can sensibly show. The
// alert control breaks lines at "|" and at CR LF pairs and sizes its window
// from the text, so page text (a title of thousands of bars, a megabyte of
// characters) would otherwise make a window of any size and a rise that holds
// the program for as long as it takes.
namespace AlertText
{

constexpr int MaxLines = 10;
// Characters as QString counts them: one outside the basic plane counts two.
constexpr qsizetype MaxCharacters = 500;
constexpr char16_t Ellipsis = u'\u2026';

// text when it has at most MaxLines lines and MaxCharacters characters;
// otherwise its start within both limits followed by Ellipsis, the whole
// result within them too. The cut falls at the end of the last line kept or
// between two whole characters (never inside a surrogate pair, a CR LF pair
// or a letter and its accents).
QString bounded(const QString& text);
// The same with other limits (at least one line and two characters), for a
// part of an alert that must leave room for the rest.
QString bounded(const QString& text, int maxLines, qsizetype maxCharacters);

} // namespace AlertText
