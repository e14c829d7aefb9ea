#include "AlertText.h"

#include <QTextBoundaryFinder>

namespace
{
// The next line break at or after from, as the alert control sees them: its
// position, and its length in length; -1 when there is none.
qsizetype nextBreak(QStringView text, qsizetype from, qsizetype& length)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'|') {
            length = 1;
            return i;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            length = 2;
            return i;
        }
    }
    return -1;
}

// Where line maxLines ends when more lines follow it, else -1.
qsizetype endOfLastLineKept(QStringView text, int maxLines)
{
    qsizetype from = 0;
    for (int line = 1;; ++line) {
        qsizetype length = 0;
        const qsizetype at = nextBreak(text, from, length);
        if (at < 0)
            return -1;
        if (line == maxLines)
            return at;
        from = at + length;
    }
}

// The last boundary between whole characters (grapheme clusters) at or
// before position. Only the text up to position is looked at, so a long text
// costs no more than a short one.
qsizetype characterStartAtOrBefore(QStringView text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.left(position + 1));
    finder.setPosition(position);
    if (finder.isAtBoundary())
        return position;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}
} // namespace

QString AlertText::bounded(const QString& text)
{
    return bounded(text, MaxLines, MaxCharacters);
}

QString AlertText::bounded(const QString& text, int maxLines, qsizetype maxCharacters)
{
    qsizetype keep = endOfLastLineKept(text, maxLines);
    bool cut = keep >= 0;
    if (!cut)
        keep = text.size();
    // A cut text needs room for the ellipsis.
    if (keep > (cut ? maxCharacters - 1 : maxCharacters)) {
        keep = characterStartAtOrBefore(text, maxCharacters - 1);
        cut = true;
    }
    if (!cut)
        return text;
    return text.left(keep) + QChar(Ellipsis);
}
