/*
 * Converts a filter written by a caller into the dialog's text, splits such text into entries and
 * returns the entry at a given index.
 */
#include "CdlgFilter.h"

namespace CdlgFilter
{

QString toDialogText(const QString& filter)
{
    QString out;
    out.reserve(filter.size() + 2);
    for (const QChar c : filter) {
        out.append(c == QLatin1Char('|') || c == QLatin1Char(':') ? QChar(0) : c);
    }
    out.append(QChar(0));
    out.append(QChar(0));
    return out;
}

QList<DialogRunner::FileFilter> entries(const QString& dialogText)
{
    // The strings up to the first empty one.
    QStringList strings;
    for (const QString& part : dialogText.split(QChar(0))) {
        if (part.isEmpty()) {
            break;
        }
        strings.append(part);
    }
    QList<DialogRunner::FileFilter> out;
    // Strings pair up two by two: three strings give two entries, the second without patterns.
    for (qsizetype i = 0; i < strings.size(); i += 2) {
        out.append({strings.at(i), i + 1 < strings.size() ? strings.at(i + 1) : QString()});
    }
    return out;
}

QString chosenEntry(const QList<DialogRunner::FileFilter>& entries, qint32 index)
{
    // Index 0 and anything past the last entry give an empty string.
    if (index < 1 || index > entries.size()) {
        return {};
    }
    const DialogRunner::FileFilter& entry = entries.at(index - 1);
    return entry.description + QChar(0) + entry.patterns;
}

} // namespace CdlgFilter
