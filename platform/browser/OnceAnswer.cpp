/*
 * Both lookups walk the headers in stored order, ignoring the case of names: with two Set-Cookie
 * entries, header() gives the first and headerValues() gives both.
 */
#include "OnceAnswer.h"

QByteArray OnceAnswer::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return header.second;
        }
    }
    return {};
}

QList<QByteArray> OnceAnswer::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            values.append(header.second);
        }
    }
    return values;
}
