#pragma once

#include <QString>

// Text from web pages as it may be printed on a terminal: every control
// character (C0, DEL, C1; line breaks and escapes included) is written as a
// visible escape, so a page can neither start a terminal escape sequence nor
// break a line of the output.
namespace TerminalText
{
// "\r", "\n", "\t" for those three; "\xHH" (two lower-case hexadecimal
// digits) for every other control character; all other text as it is.
QString escaped(const QString& text);
} // namespace TerminalText
