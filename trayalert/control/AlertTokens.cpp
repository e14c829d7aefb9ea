/*
 * Takes delimited text apart: CountTokens tells how many tokens there are, and GetToken removes
 * them one by one from the front of the caller's string. Count first, since GetToken consumes the
 * text.
 */
#include "AlertTokens.h"

#include "ControlError.h"
#include "prompt/Prompt.h"

#include <limits>

namespace
{
// Leading and trailing spaces only; tabs and line breaks stay.
QString trimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}

void warn(const QString& routine, const ControlError& error)
{
    Prompt::current().ask(QString::number(error.number()) + QStringLiteral(":Error in ") + routine
                              + QStringLiteral("() Function.  Error Message:") + error.description(),
                          Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Warning"));
}
} // namespace

namespace AlertTokens
{

// With ";" as delimiter, " a ;b" returns "a" and leaves "b". An empty delimiter is treated as not
// found, so the whole text is the token.
QString GetToken(QString& text, const QString& delimiter)
{
    const qsizetype p = delimiter.isEmpty() ? -1 : text.indexOf(delimiter, 0, Qt::CaseSensitive);
    QString token;
    if (p >= 0) {
        token = trimSpaces(text.left(p));
        text = text.mid(p + delimiter.size());
    } else {
        token = trimSpaces(text);
        text.clear();
    }
    return token;
}

// Empty tokens count: "a||b" split at "|" gives 3.
qint16 CountTokens(const QString& text, const QString& delimiter)
{
    qint16 count = 0;
    if (text.isEmpty()) {
        return count;
    }
    count = 1;
    // Searching for an empty string would match at every position.
    if (delimiter.isEmpty()) {
        return count;
    }
    try {
        qsizetype p = text.indexOf(delimiter, 0, Qt::CaseSensitive);
        while (p >= 0) {
            // The count is 16 bits wide: one token more than it holds is an overflow.
            if (count == std::numeric_limits<qint16>::max()) {
                // Caught below, so the user is warned and the caller still receives 32767.
                throw ControlError::standard(ControlError::Overflow);
            }
            ++count;
            p = text.indexOf(delimiter, p + 1, Qt::CaseSensitive);
        }
    } catch (const ControlError& error) {
        warn(QStringLiteral("CountTokens"), error);
    }
    return count;
}

} // namespace AlertTokens
