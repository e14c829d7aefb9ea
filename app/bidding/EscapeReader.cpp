/*
 * Lists the characters that can be read at one place of a text, each with the place after it, so
 * that a caller can follow every reading on from its end. at() takes the plain character first,
 * then looks for an escape marker by calling itself one level deeper, and hands each marker to
 * percentEscape, htmlReference or scriptEscape, which append what they can decode. An escape that
 * does not decode adds nothing, and the plain reading stays. The only state is the view of the
 * text.
 */
#include "EscapeReader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using Reading = EscapeReader::Reading;

// Only an exact repeat is dropped. The same character with another end is a reading of its own, as
// "&#38;" is read both with and without its ";".
void add(EscapeReader::Readings& readings, char32_t c, qsizetype end)
{
    for (const Reading& r : readings) {
        if (r.c == c && r.end == end) {
            return;
        }
    }
    readings.append({c, end});
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// ASCII characters that a script string may write as "\" + the character.
bool isScriptEscapable(char16_t c)
{
    return c > 0x20 && c < 0x7F && !isAsciiLetterOrDigit(QChar(c));
}

struct NamedReference {
    std::string_view name;
    char32_t c;
};

// HTML's names for the ASCII characters a password may hold, for the euro
// sign, and for U+00A0 to U+00FF; sorted by name for the look-up.
const std::vector<NamedReference>& namedReferences()
{
    static const std::vector<NamedReference> sorted = [] {
        std::vector<NamedReference> names = {
            {"amp", U'&'},       {"AMP", U'&'},    {"lt", U'<'},     {"LT", U'<'},     {"gt", U'>'},
            {"GT", U'>'},        {"quot", U'"'},   {"QUOT", U'"'},   {"apos", U'\''},  {"sol", U'/'},
            {"bsol", U'\\'},     {"num", U'#'},    {"percnt", U'%'}, {"plus", U'+'},   {"equals", U'='},
            {"quest", U'?'},     {"excl", U'!'},   {"commat", U'@'}, {"dollar", U'$'}, {"semi", U';'},
            {"colon", U':'},     {"comma", U','},  {"period", U'.'}, {"lowbar", U'_'}, {"lpar", U'('},
            {"rpar", U')'},      {"ast", U'*'},    {"lsqb", U'['},   {"rsqb", U']'},   {"lcub", U'{'},
            {"rcub", U'}'},      {"verbar", U'|'}, {"Hat", U'^'},    {"grave", U'`'},  {"hyphen", U'-'},
            {"euro", U'\u20AC'},
        };
        // The position gives the character: entry 0 is U+00A0, and "eacute" at 73 is 0xA0 + 73 =
        // 0xE9. Leaving out or moving an entry would shift the ones after it.
        static constexpr std::string_view latin1[96] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
            "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
            "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
            "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
            "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
            "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
            "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
            "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
            "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
        };
        for (int i = 0; i < 96; ++i) {
            names.push_back({latin1[i], char32_t(0xA0 + i)});
        }
        // The lower_bound in namedCharacter needs this byte order, capitals before small letters;
        // the lists above are not in it.
        std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return names;
    }();
    return sorted;
}

// The character named name (ASCII letters and digits), or 0.
char32_t namedCharacter(QStringView name)
{
    std::string ascii;
    ascii.reserve(size_t(name.size()));
    for (const QChar c : name) {
        ascii += char(c.unicode());
    }
    const std::vector<NamedReference>& names = namedReferences();
    const auto found = std::lower_bound(names.begin(), names.end(), std::string_view(ascii),
                                        [](const NamedReference& r, std::string_view n) { return r.name < n; });
    // An unknown name lands on the next greater one or on the end, so the name found must still be
    // compared.
    return found != names.end() && found->name == ascii ? found->c : 0;
}
} // namespace

EscapeReader::EscapeReader(QStringView text)
    : m_text(text)
{
}

EscapeReader::Readings EscapeReader::at(qsizetype pos, int level) const
{
    Readings readings;
    if (pos >= m_text.size()) {
        return readings;
    }
    const QChar first = m_text[pos];
    if (first.isHighSurrogate() && pos + 1 < m_text.size() && m_text[pos + 1].isLowSurrogate()) {
        add(readings, QChar::surrogateToUcs4(first, m_text[pos + 1]), pos + 2);
    } else {
        add(readings, first.unicode(), pos + 1);
    }
    if (first == u'+') {
        add(readings, U' ', pos + 1); // form encoding
    }
    // Every escape starts with its marker, or with an escape of it.
    if (level >= Levels || (first != u'%' && first != u'&' && first != u'\\')) {
        return readings;
    }
    // For "%2526" the deeper call gives "%" ending at 1 and, from "%25", at 3; decoding after each
    // gives "%" ending at 3 and "&" ending at 5. The marker may differ from the first character:
    // "%26amp;" starts with "%" yet holds an HTML reference. The level grows with each nested
    // call, so the recursion stops at Levels.
    for (const Reading& marker : at(pos, level + 1)) {
        if (marker.c == U'%') {
            percentEscape(marker.end, level, readings);
        } else if (marker.c == U'&') {
            htmlReference(marker.end, readings);
        } else if (marker.c == U'\\') {
            scriptEscape(marker.end, level, readings);
        }
    }
    return readings;
}

// The value of count hexadecimal digits at pos, or -1.
int EscapeReader::hexAt(qsizetype pos, int count) const
{
    // Checked before the loop, so that an escape cut off by the end of the text gives -1 instead
    // of a read past it.
    if (pos + count > m_text.size()) {
        return -1;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexValue(m_text[pos + i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// "%HH" after its marker: one byte, read as ASCII or Latin-1, or the lead
// byte of a UTF-8 sequence whose other bytes are "%HH" escapes too.
void EscapeReader::percentEscape(qsizetype pos, int level, Readings& out) const
{
    const int lead = hexAt(pos, 2);
    if (lead < 0) {
        return;
    }
    // The byte alone stays a reading even when it also leads a longer sequence, since Latin-1 and
    // UTF-8 cannot be told apart here.
    add(out, char32_t(lead), pos + 2);
    const int length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Bytes from 0xF8 lead no UTF-8 sequence, though the expression for length gives them 2.
    if (length == 1 || lead >= 0xF8) {
        return;
    }
    QVarLengthArray<Reading, 4> partial; // the value so far, and where it ends
    // The mask keeps the lead byte's value bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. In
    // "%C3%A9", 0xC3 leaves 3 and the next byte adds 0x29: (3 << 6) | 0x29 = 0xE9.
    partial.append({char32_t(lead & (0x7F >> length)), pos + 2});
    for (int i = 1; i < length; ++i) {
        QVarLengthArray<Reading, 4> longer;
        // Each way to read the next "%" carries the value on. A byte that is not of the form
        // 10xxxxxx drops it, and once partial is empty no longer reading comes out.
        for (const Reading& sofar : partial) {
            for (const Reading& marker : at(sofar.end, level + 1)) {
                const int byte = marker.c == U'%' ? hexAt(marker.end, 2) : -1;
                if (byte >= 0 && (byte & 0xC0) == 0x80) {
                    longer.append({(sofar.c << 6) | char32_t(byte & 0x3F), marker.end + 2});
                }
            }
        }
        partial = longer;
    }
    for (const Reading& whole : partial) {
        // Four bytes can hold values up to 0x1FFFFF, beyond the last Unicode code point.
        if (whole.c <= 0x10FFFF) {
            add(out, whole.c, whole.end);
        }
    }
}

// "&name;", "&#DDD;" or "&#xHHH;" after its "&"; the ";" of a number may
// be missing, as browsers allow.
void EscapeReader::htmlReference(qsizetype pos, Readings& out) const
{
    if (pos >= m_text.size()) {
        return;
    }
    if (m_text[pos] == u'#') {
        qsizetype p = pos + 1;
        int base = 10;
        if (p < m_text.size() && (m_text[p] == u'x' || m_text[p] == u'X')) {
            base = 16;
            ++p;
        }
        const qsizetype digits = p;
        char32_t value = 0;
        for (; p < m_text.size(); ++p) {
            const int digit = hexValue(m_text[p]);
            if (digit < 0 || digit >= base) {
                break;
            }
            value = value * char32_t(base) + char32_t(digit);
            // Checked at each digit, so that a long run of digits cannot overflow value: it
            // reaches at most 0x10FFFF * 16 + 15.
            if (value > 0x10FFFF) {
                return;
            }
        }
        if (p == digits) {
            return;
        }
        add(out, value, p);
        if (p < m_text.size() && m_text[p] == u';') {
            add(out, value, p + 1);
        }
        return;
    }
    constexpr qsizetype kLongestName = 8;
    qsizetype end = pos;
    // The limit keeps a long word after "&" from being scanned to its end; the names in the table
    // are shorter.
    while (end < m_text.size() && end - pos <= kLongestName && isAsciiLetterOrDigit(m_text[end])) {
        ++end;
    }
    if (end > pos && end < m_text.size() && m_text[end] == u';') {
        if (const char32_t c = namedCharacter(m_text.mid(pos, end - pos))) {
            add(out, c, end + 1);
        }
    }
}

// "\uHHHH" (a character beyond the BMP as two of them), "\xHH", or "\"
// before punctuation ("\/"), after its "\".
void EscapeReader::scriptEscape(qsizetype pos, int level, Readings& out) const
{
    if (pos >= m_text.size()) {
        return;
    }
    const QChar kind = m_text[pos];
    if (kind == u'u') {
        const int unit = hexAt(pos + 1, 4);
        if (unit < 0) {
            return;
        }
        if (!QChar::isHighSurrogate(char32_t(unit))) {
            add(out, char32_t(unit), pos + 5);
            return;
        }
        for (const Reading& marker : at(pos + 5, level + 1)) {
            const qsizetype low = marker.end;
            if (marker.c == U'\\' && low < m_text.size() && m_text[low] == u'u') {
                const int lowUnit = hexAt(low + 1, 4);
                if (lowUnit >= 0 && QChar::isLowSurrogate(char32_t(lowUnit))) {
                    add(out, QChar::surrogateToUcs4(char16_t(unit), char16_t(lowUnit)), low + 5);
                }
            }
        }
    } else if (kind == u'x') {
        const int byte = hexAt(pos + 1, 2);
        if (byte >= 0) {
            add(out, char32_t(byte), pos + 3);
        }
    } else if (isScriptEscapable(kind.unicode())) {
        // Letters and digits do not get here, so "\n" adds nothing and keeps just its plain "\"
        // reading.
        add(out, kind.unicode(), pos + 1);
    }
}
