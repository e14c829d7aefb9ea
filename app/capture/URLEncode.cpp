/*
 * Escapes a text byte by byte from its UTF-8 form, so one character beyond ASCII becomes several
 * escapes: "é" gives "%C3%A9".
 */
#include "URLEncode.h"

#include "core/TraceLog.h"

QString URLEncode(const QString& text)
{
    traceLog(QStringLiteral("URLEncoding url"));
    static const char hexDigits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        // char may be signed: without the cast, a byte from 0x80 up could turn negative and index
        // outside hexDigits.
        const auto c = static_cast<unsigned char>(byte);
        const bool kept = c == '-' || c == '.' || c == '_' || c == '@' || (c >= '0' && c <= '9')
            || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (kept) {
            encoded += char(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hexDigits[c >> 4];
            encoded += hexDigits[c & 0x0F];
        }
    }
    return QString::fromLatin1(encoded);
}
