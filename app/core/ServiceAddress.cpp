/*
 * Trims blanks first, then trailing slashes, so slashes alone become an empty base.
 */
#include "ServiceAddress.h"

QString ServiceAddress::trimmedBase(const QString& base)
{
    QString trimmed = base.trimmed();
    while (trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed;
}
