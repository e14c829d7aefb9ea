/*
 * Indexes the bytes of an INI file line by line and answers lookups and builds edited copies from
 * that index. The constructor parses once; lines are stored as offsets into m_bytes and sections
 * refer to lines by number, so the bytes must stay as they were parsed. Lookups use the hashes of
 * folded names, which hold the first occurrence, while deletions walk all sections of a name.
 * Edits splice byte ranges into a new array, which needs its own IniDocument before it can be
 * queried.
 */
#include "IniDocument.h"

#include <cstring>

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(QChar c)
{
    // The range check must come before the narrowing: U+0120 cut down to one byte is 0x20 and
    // would pass for a space.
    return c.unicode() < 0x80 && isBlank(char(c.unicode()));
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from])) {
        ++from;
    }
    while (to > from && isBlank(text[to - 1])) {
        --to;
    }
    return text.sliced(from, to - from);
}

QByteArrayView unquoted(QByteArrayView text)
{
    // The size check keeps a lone quote, which is both front and back, from being sliced to a
    // negative length. Quotes that differ at the two ends stay, and a doubled pair loses only its
    // outer one.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        return text.sliced(1, text.size() - 2);
    }
    return text;
}
} // namespace

IniDocument::IniDocument(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    parse();
}

QString IniDocument::trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from])) {
        ++from;
    }
    while (to > from && isBlank(text[to - 1])) {
        --to;
    }
    return from == 0 && to == text.size() ? text : text.sliced(from, to - from);
}

QString IniDocument::foldedName(const QString& name)
{
    return trimBlanks(name).toCaseFolded();
}

void IniDocument::parse()
{
    static const char bom[] = "\xEF\xBB\xBF";
    // The mark is kept out of the first line, otherwise a "[" right after it would not be seen as
    // the start of a section.
    m_bodyStart = m_bytes.startsWith(bom) ? 3 : 0;
    bool endSeen = false;
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    qsizetype pos = m_bodyStart;
    while (pos < size) {
        Line line;
        line.start = pos;
        const void* found = std::memchr(data + pos, '\n', size_t(size - pos));
        if (found) {
            const qsizetype newline = static_cast<const char*>(found) - data;
            // For "a=1\r\n" at offset 0 the newline is at 4, so endLength is 2, length is 4 + 1 -
            // 2 - 0 = 3 and the next line starts at 5. Testing newline > pos keeps the look-back
            // inside this line.
            line.endLength = newline > pos && data[newline - 1] == '\r' ? 2 : 1;
            line.length = newline + 1 - line.endLength - pos;
            pos = newline + 1;
            // The first line end found decides the style of added lines, even when later lines
            // differ.
            if (!endSeen) {
                endSeen = true;
                m_crlf = line.endLength == 2;
            }
        } else {
            line.length = size - pos;
            pos = size;
        }

        const QByteArrayView text = trimmed(lineText(line));
        const int index = int(m_lines.size());
        if (text.isEmpty()) {
            line.kind = Kind::Blank;
        } else if (text.front() == '[') {
            // The last "]" closes the name, so "[a]b] x" is the section "a]b" and the text behind
            // it is ignored. Without any "]" the line is no header and stays part of the section
            // before it.
            const qsizetype close = text.lastIndexOf(']');
            if (close > 0) {
                line.kind = Kind::Section;
                if (!m_sections.isEmpty()) {
                    m_sections.last().end = index;
                }
                Section section;
                section.name = QString::fromUtf8(trimmed(text.sliced(1, close - 1)));
                section.header = index;
                const QString folded = section.name.toCaseFolded();
                // A "[]" header is left out of the lookup hash but still gets a Section, so it
                // ends the one before it and the keys below it are not credited to that one.
                if (!folded.isEmpty() && !m_firstSection.contains(folded)) {
                    m_firstSection.insert(folded, int(m_sections.size()));
                }
                m_sections.append(section);
            } else {
                line.kind = Kind::Other;
            }
        } else if (text.front() == ';') {
            line.kind = Kind::Comment;
        } else {
            const qsizetype equals = text.indexOf('=');
            const QByteArrayView name = equals < 0 ? QByteArrayView() : trimmed(text.first(equals));
            if (name.isEmpty()) {
                line.kind = Kind::Other;
            } else {
                line.kind = Kind::Key;
                // The text is a view into m_bytes, so the pointer difference is its offset. For "
                // k = v" at offset 0 the text starts at 2 and "=" is at 2 within it, giving 2 + 2
                // + 1 = 5.
                line.valueStart = (text.data() - data) + equals + 1;
                // Keys before the first section belong to no section and are never found.
                if (!m_sections.isEmpty()) {
                    Section& section = m_sections.last();
                    section.keyLines.append(index);
                    const QString folded = QString::fromUtf8(name).toCaseFolded();
                    if (!section.firstKeyLine.contains(folded)) {
                        section.firstKeyLine.insert(folded, index);
                    }
                }
            }
        }
        m_lines.append(line);
    }
    if (!m_sections.isEmpty()) {
        m_sections.last().end = int(m_lines.size());
    }
}

QByteArrayView IniDocument::lineText(const Line& line) const
{
    return QByteArrayView(m_bytes.constData() + line.start, line.length);
}

QString IniDocument::keyName(const Line& line) const
{
    // Only valid for key lines, where valueStart is at least one past the line's start; the 1
    // taken off leaves out the "=".
    const QByteArrayView beforeEquals(m_bytes.constData() + line.start, line.valueStart - 1 - line.start);
    return QString::fromUtf8(trimmed(beforeEquals));
}

QByteArray IniDocument::lineEnd() const
{
    return m_crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

const IniDocument::Section* IniDocument::firstSection(const QString& name) const
{
    // The pointer returned points into m_sections and lives no longer than this document. An empty
    // name finds nothing, since parse() does not put one in the hash.
    const auto found = m_firstSection.constFind(foldedName(name));
    return found == m_firstSection.cend() ? nullptr : &m_sections[*found];
}

QList<int> IniDocument::sectionsNamed(const QString& name) const
{
    QList<int> found;
    const QString folded = foldedName(name);
    // Without this an empty name would match each "[]" header, and withoutSection() would remove
    // those sections.
    if (folded.isEmpty()) {
        return found;
    }
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name.toCaseFolded() == folded) {
            found.append(i);
        }
    }
    return found;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const Section* found = firstSection(section);
    if (!found) {
        return std::nullopt;
    }
    // Only the first section of the name is searched: a key that stands only in a second section
    // of the same name counts as missing.
    const auto line = found->firstKeyLine.constFind(foldedName(key));
    if (line == found->firstKeyLine.cend()) {
        return std::nullopt;
    }
    const Line& keyLine = m_lines[*line];
    const QByteArrayView raw(m_bytes.constData() + keyLine.valueStart,
                             keyLine.start + keyLine.length - keyLine.valueStart);
    // Blanks go before quotes, so blanks inside the quotes survive: a value written as " a " in
    // quotes comes back with its two spaces.
    return QString::fromUtf8(unquoted(trimmed(raw)));
}

std::optional<QStringList> IniDocument::keys(const QString& section) const
{
    const Section* found = firstSection(section);
    if (!found) {
        return std::nullopt;
    }
    QStringList names;
    names.reserve(found->keyLines.size());
    for (int line : found->keyLines) {
        names.append(keyName(m_lines[line]));
    }
    return names;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section& section : m_sections) {
        names.append(section.name);
    }
    return names;
}

QByteArray IniDocument::withValue(const QString& section, const QString& key, const QString& value) const
{
    const QByteArray newValue = value.toUtf8();
    const QByteArray keyLine = trimBlanks(key).toUtf8() + '=' + newValue + lineEnd();
    const Section* found = firstSection(section);
    if (!found) {
        QByteArray out = m_bytes;
        // Without a line end here the new header would be glued to the text of the last line. An
        // empty file has no lines and gets no leading line end.
        if (!m_lines.isEmpty() && m_lines.last().endLength == 0) {
            out += lineEnd();
        }
        out += '[' + trimBlanks(section).toUtf8() + ']' + lineEnd() + keyLine;
        return out;
    }

    const auto existing = found->firstKeyLine.constFind(foldedName(key));
    if (existing != found->firstKeyLine.cend()) {
        // Keep the line's own text up to the value (name, "=" and the blanks after
        // it); replace the value only.
        const Line& line = m_lines[*existing];
        // The replaced range runs to the line end but not over it, so old quotes and trailing
        // blanks go and the original line end stays: "k =  old  \r\n" set to "new" becomes "k =
        // new\r\n".
        const qsizetype lineEndAt = line.start + line.length;
        qsizetype valueAt = line.valueStart;
        while (valueAt < lineEndAt && isBlank(m_bytes[valueAt])) {
            ++valueAt;
        }
        return m_bytes.left(valueAt) + newValue + m_bytes.mid(lineEndAt);
    }

    // A new key goes after the section's last line that is not blank.
    int last = found->header;
    for (int i = found->header + 1; i < found->end; ++i) {
        if (m_lines[i].kind != Kind::Blank) {
            last = i;
        }
    }
    const Line& after = m_lines[last];
    const qsizetype insertAt = after.start + after.length + after.endLength;
    // Only the file's last line can lack a line end; it then gets one before the new key, which
    // always brings its own.
    const QByteArray inserted = after.endLength == 0 ? lineEnd() + keyLine : keyLine;
    return m_bytes.left(insertAt) + inserted + m_bytes.mid(insertAt);
}

QByteArray IniDocument::withoutKey(const QString& section, const QString& key) const
{
    const QString folded = foldedName(key);
    QList<bool> removed(m_lines.size(), false);
    bool any = false;
    for (int index : sectionsNamed(section)) {
        for (int line : m_sections[index].keyLines) {
            // Names are compared line by line because firstKeyLine knows only the first
            // occurrence; removing just that one would let a repeated key show up in its place.
            if (keyName(m_lines[line]).toCaseFolded() == folded) {
                removed[line] = true;
                any = true;
            }
        }
    }
    return any ? withoutLines(removed) : m_bytes;
}

QByteArray IniDocument::withoutSection(const QString& section) const
{
    QList<bool> removed(m_lines.size(), false);
    bool any = false;
    for (int index : sectionsNamed(section)) {
        const Section& found = m_sections[index];
        for (int line = found.header; line < found.end; ++line) {
            removed[line] = true;
        }
        any = true;
    }
    return any ? withoutLines(removed) : m_bytes;
}

QByteArray IniDocument::withoutLines(const QList<bool>& removed) const
{
    // The byte order mark belongs to no line, so it has to be copied separately.
    QByteArray out = m_bytes.left(m_bodyStart);
    out.reserve(m_bytes.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!removed[i]) {
            const Line& line = m_lines[i];
            // Copying each line with its own end keeps mixed line ends as they were.
            out.append(m_bytes.constData() + line.start, line.length + line.endLength);
        }
    }
    return out;
}
