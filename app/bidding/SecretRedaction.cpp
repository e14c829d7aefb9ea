#include "SecretRedaction.h"

#include "EscapeReader.h"

#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace
{
using Reading = EscapeReader::Reading;
using Readings = EscapeReader::Readings;

// Finds the forms of one secret in a text. The readings of the places a match
// attempt passes are kept for the attempts that start just after it.
class SecretFinder
{
public:
    SecretFinder(QStringView text, const QString& secret)
        : m_text(text)
        , m_reader(text)
        , m_secret(secret.toUcs4())
        , m_firstUnit(secret.front())
        , m_cache(size_t(std::min<qsizetype>(64 * (m_secret.size() + 1), 1 << 16)))
    {
    }

    // The end of the longest form of the secret starting at start, or -1.
    qsizetype longestMatch(qsizetype start)
    {
        // Most places start neither the secret's first character nor an escape.
        const QChar first = m_text[start];
        if (first != m_firstUnit && first != u'%' && first != u'&' && first != u'\\'
            && !(first == u'+' && m_firstUnit == u' ')) {
            return -1;
        }
        QVarLengthArray<qsizetype, 8> ends;
        ends.append(start);
        for (const uint c : m_secret) {
            QVarLengthArray<qsizetype, 8> next;
            for (const qsizetype pos : ends) {
                for (const Reading& reading : readingsAt(pos)) {
                    if (reading.c == c && !next.contains(reading.end)) {
                        next.append(reading.end);
                    }
                }
            }
            if (next.isEmpty()) {
                return -1;
            }
            ends = next;
        }
        return *std::max_element(ends.begin(), ends.end());
    }

private:
    struct Slot {
        qsizetype pos = -1;
        Readings readings;
    };

    const Readings& readingsAt(qsizetype pos)
    {
        Slot& slot = m_cache[size_t(pos) % m_cache.size()];
        if (slot.pos != pos) {
            slot.pos = pos;
            slot.readings = m_reader.at(pos);
        }
        return slot.readings;
    }

    QStringView m_text;
    EscapeReader m_reader;
    QList<uint> m_secret;
    QChar m_firstUnit;
    // By place modulo its size: one character's longest form (four "%25HH"
    // bytes with an escaped marker each) spans about thirty places, so the
    // cache covers the places of a whole match attempt.
    std::vector<Slot> m_cache;
};
} // namespace

QString SecretRedaction::redact(const QString& text, const QString& secret, const QString& mask)
{
    if (secret.isEmpty()) {
        return text;
    }
    SecretFinder finder(text, secret);
    QString kept;
    qsizetype copied = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype end = finder.longestMatch(pos);
        if (end < 0) {
            ++pos;
            continue;
        }
        kept += QStringView(text).mid(copied, pos - copied);
        kept += mask;
        pos = copied = end;
    }
    if (copied == 0) {
        return text;
    }
    kept += QStringView(text).mid(copied);
    return kept;
}
