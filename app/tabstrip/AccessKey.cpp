/*
 * Finds the key a tab caption marks: "&Bids" gives b, "A&&B &C" gives c, and "Bids&" gives none.
 */
#include "AccessKey.h"

std::optional<QChar> accessKeyOf(const QString& caption)
{
    const QChar amp = QLatin1Char('&');
    qsizetype at = caption.indexOf(amp);
    if (at < 0 || at + 1 >= caption.size()) {
        return std::nullopt;
    }
    if (caption.at(at + 1) != amp) {
        return caption.at(at + 1).toLower();
    }
    at = caption.indexOf(amp, at + 2);
    if (at < 0 || at + 1 >= caption.size() || caption.at(at + 1) == amp) {
        return std::nullopt;
    }
    return caption.at(at + 1).toLower();
}
