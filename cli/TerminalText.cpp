/*
 * Builds the printable copy in one pass; a backslash already in the text is copied unchanged, so
 * the result cannot always be turned back.
 */
#include "TerminalText.h"

namespace
{
bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
} // namespace

QString TerminalText::escaped(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!isControl(c)) {
            shown.append(ch);
        } else if (c == u'\r') {
            shown.append(QLatin1String("\\r"));
        } else if (c == u'\n') {
            shown.append(QLatin1String("\\n"));
        } else if (c == u'\t') {
            shown.append(QLatin1String("\\t"));
        } else {
            // Padded to two digits: 0x07 gives \x07 and 0x9B gives \x9b.
            shown.append(QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0')));
        }
    }
    return shown;
}
