/*
 * Turns argument lists into Windows command lines and desktop Exec values, and reads both forms
 * back. The two readers scan once from left to right with the same state: the text gathered so
 * far, whether an argument has begun and whether a quote is open. A blank outside quotes, or the
 * end of the text, closes an argument. Backslashes follow different rules in the two forms, so
 * each string must go back through the reader of its own form.
 */
#include "RunCommandLine.h"

namespace
{
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Holds back each run of backslashes until the next character shows whether to double it. For a\"b
// the run of 1 before the quote becomes 1 * 2 + 1 = 3, giving "a\\\"b".
QString quoteWindows(const QString& arg)
{
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (QChar c : arg) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote itself escaped.
        out += QString(c == QLatin1Char('"') ? backslashes * 2 + 1 : backslashes, QLatin1Char('\\'));
        out += c;
        backslashes = 0;
    }
    out += QString(backslashes * 2, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}
} // namespace

QStringList RunCommandLine::splitWindows(const QString& commandLine)
{
    QStringList args;
    QString current;
    bool inArg = false;
    bool inQuotes = false;
    const qsizetype n = commandLine.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = commandLine.at(i);
        if (isBlank(c) && !inQuotes) {
            if (inArg) {
                args.append(current);
                current.clear();
                inArg = false;
            }
            ++i;
            continue;
        }
        // Set before the character is examined, so a bare pair of quotes yields an empty argument.
        inArg = true;
        if (c == QLatin1Char('\\')) {
            qsizetype end = i;
            while (end < n && commandLine.at(end) == QLatin1Char('\\')) {
                ++end;
            }
            const qsizetype count = end - i;
            // Three backslashes and a quote add one backslash and a literal quote, which is
            // stepped over. With two, the quote stays at end and toggles quoting on the next pass.
            if (end < n && commandLine.at(end) == QLatin1Char('"')) {
                current += QString(count / 2, QLatin1Char('\\'));
                if (count % 2 == 1) {
                    current += QLatin1Char('"');
                    ++end;
                }
            } else {
                current += QString(count, QLatin1Char('\\'));
            }
            i = end;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else {
            current += c;
        }
        ++i;
    }
    if (inArg) {
        args.append(current);
    }
    return args;
}

QString RunCommandLine::joinWindows(const QStringList& args)
{
    QStringList parts;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // An empty argument needs quotes or it would vanish on reading; backslashes alone do not,
        // as no quote follows them.
        const bool plain = i > 0 && !arg.isEmpty() && !arg.contains(QLatin1Char(' '))
            && !arg.contains(QLatin1Char('\t')) && !arg.contains(QLatin1Char('"'));
        parts.append(plain ? arg : quoteWindows(arg));
    }
    return parts.join(QLatin1Char(' '));
}

QString RunCommandLine::toDesktopExec(const QStringList& args)
{
    QStringList parts;
    for (const QString& arg : args) {
        QString part = QStringLiteral("\"");
        for (QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
                part += QLatin1Char('\\');
            }
            part += c;
            if (c == QLatin1Char('%')) {
                part += c;
            }
        }
        part += QLatin1Char('"');
        parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

std::optional<QStringList> RunCommandLine::fromDesktopExec(const QString& exec)
{
    QStringList args;
    QString current;
    bool inArg = false;
    bool inQuotes = false;
    const qsizetype n = exec.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = exec.at(i);
        if (!inQuotes && isBlank(c)) {
            if (inArg) {
                args.append(current);
                current.clear();
                inArg = false;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            inArg = true;
        } else if (c == QLatin1Char('\\') && i + 1 < n) {
            // The escaped character is consumed here, so an escaped quote never toggles inQuotes.
            current += exec.at(++i);
            inArg = true;
        } else if (c == QLatin1Char('%') && i + 1 < n) {
            // %% is a percent sign; any other field code expands to nothing here.
            if (exec.at(++i) == QLatin1Char('%')) {
                // A lone %f between blanks does not set inArg and leaves no argument; "%f" in
                // quotes leaves an empty one.
                current += c;
                inArg = true;
            }
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inQuotes) {
        return std::nullopt;
    }
    if (inArg) {
        args.append(current);
    }
    return args;
}
