/*
 * Turns the bytes of a hive file into keys and values in memory, and turns those back into text.
 * Reading goes line by line: the signature comes first, a bracketed line picks the current key,
 * and the lines below it add values to that key; one bad line fails the whole parse. Writing walks
 * the keys in stored order and uses escapes that the reader undoes. Lookups scan the key list
 * without regard to case and expect paths that isValidPath accepts, since a path is written
 * without escapes.
 */
#include "HiveDocument.h"

#include <QStringDecoder>

namespace
{
// The parser compares this whole and with regard to case, and serialize writes it as the first
// line. Changing it would make hives already on disk fail to parse.
const QString kSignature = QStringLiteral("Windows Registry Editor Version 5.00");

// Strict hexadecimal: 1 to maxDigits digits, nothing else.
bool parseHex(const QString& digits, qsizetype maxDigits, quint32& number)
{
    // Callers ask for at most 8 digits, which is as many as fit in 32 bits without shifting any
    // out.
    if (digits.isEmpty() || digits.size() > maxDigits) {
        return false;
    }
    number = 0;
    for (QChar c : digits) {
        const int digit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (digit < 0) {
            return false;
        }
        // Each digit moves the earlier ones up four bits: "2a" gives 2, then 2 << 4 | 10 = 42. A
        // bad digit leaves number half built, so it counts only when the result is true.
        number = number << 4 | quint32(digit);
    }
    return true;
}

// Decides both what quoted() must escape and what a key path may not hold. A raw newline in either
// would split the line it is written on.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// True when s[i] is a surrogate without its partner.
bool isLoneSurrogate(const QString& s, qsizetype i)
{
    // A lone surrogate has no UTF-8 form, so toUtf8() would replace it and the text would not read
    // back the same. A high half needs a low one right after it, a low half a high one right
    // before it.
    const QChar c = s.at(i);
    if (c.isHighSurrogate()) {
        return i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate();
    }
    if (c.isLowSurrogate()) {
        return i == 0 || !s.at(i - 1).isHighSurrogate();
    }
    return false;
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\r");
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\t");
        } else if (isControl(c) || isLoneSurrogate(text, i)) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the closing quote.
bool readQuoted(const QString& line, qsizetype& pos, QString& out)
{
    // The first ++pos steps over the opening quote. On failure out may hold part of the text and
    // pos marks no useful place, so callers must give up on the line.
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++pos >= line.size()) {
            return false;
        }
        switch (line.at(pos).unicode()) {
        case '\\':
        case '"':
            out += line.at(pos);
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'u': {
            quint32 code = 0;
            // pos is on the "u", so the last of the four digits sits at pos + 4 and must still lie
            // inside the line.
            if (pos + 4 >= line.size() || !parseHex(line.mid(pos + 1, 4), 4, code)) {
                return false;
            }
            // Adds a single UTF-16 unit without checking for a partner, which is how an escaped
            // lone surrogate comes back unchanged.
            out += QChar(char16_t(code));
            // Stops on the last digit; the loop's own ++pos then moves past it.
            pos += 4;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// An empty list is valid and gives no bytes. Otherwise each item between commas must be one or two
// digits, so "41,00" gives two bytes while "41," fails on its empty last item.
bool parseHexBytes(const QString& list, QByteArray& bytes)
{
    bytes.clear();
    if (list.trimmed().isEmpty()) {
        return true;
    }
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString& item : items) {
        quint32 byte = 0;
        if (!parseHex(item.trimmed(), 2, byte)) {
            return false;
        }
        bytes += char(byte);
    }
    return true;
}

// Parses the part after "=": a quoted text, dword:XXXXXXXX, hex:.. or hex(N):..
bool parseData(const QString& data, RegistryValue& value)
{
    // Besides being well formed, the quoted text must reach the end of data, so anything after the
    // closing quote is refused.
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        QString text;
        if (!readQuoted(data, pos, text) || pos != data.size()) {
            return false;
        }
        value = RegistryValue::string(text);
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        quint32 number = 0;
        if (!parseHex(data.mid(6), 8, number)) {
            return false;
        }
        value = RegistryValue::dword(number);
        return true;
    }
    // Plain hex: carries no type number, so this default stands unless hex(N): replaces it.
    quint32 type = Registry::REG_BINARY;
    QString rest;
    if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        rest = data.mid(4);
    } else if (data.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) {
        const qsizetype close = data.indexOf(QLatin1String("):"));
        // For "hex(7):41" close is 5, so the type is the one digit at index 4 and the bytes start
        // at index 7.
        if (close < 0 || !parseHex(data.mid(4, close - 4), 8, type)) {
            return false;
        }
        rest = data.mid(close + 2);
    } else {
        return false;
    }
    QByteArray bytes;
    if (!parseHexBytes(rest, bytes)) {
        return false;
    }
    // Text (UTF-16, NUL-ended) and numbers written as hex read back as what they are.
    if (type == Registry::REG_DWORD) {
        // The bytes are little-endian, so 2a,00,00,00 gives 42. The casts to quint8 keep a byte of
        // 0x80 or more from spreading its sign into the higher bits.
        if (bytes.size() != 4) {
            return false;
        }
        value = RegistryValue::dword(quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8
                                     | quint32(quint8(bytes[2])) << 16 | quint32(quint8(bytes[3])) << 24);
    } else if (type == Registry::REG_SZ) {
        // Each UTF-16 unit takes two bytes, low byte first: 41,00,00,00 is "A" followed by a NUL.
        if (bytes.size() % 2 != 0) {
            return false;
        }
        QString text;
        for (qsizetype i = 0; i < bytes.size(); i += 2) {
            text += QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
        }
        if (text.endsWith(QChar(0))) {
            text.chop(1);
        }
        value = RegistryValue::string(text);
    } else {
        // Every other type keeps its number and raw bytes, so a type that gets no special reading
        // here still survives a rewrite.
        value = RegistryValue::binary(type, bytes);
    }
    return true;
}

// The inverse of parseData, though not letter for letter: a string or number that was read from
// hex(N): is written in its quoted or dword: form.
QString dataText(const RegistryValue& value)
{
    if (value.type == Registry::REG_SZ) {
        return quoted(value.text);
    }
    if (value.type == Registry::REG_DWORD) {
        return QStringLiteral("dword:%1").arg(value.number, 8, 16, QLatin1Char('0'));
    }
    // The type number is written in hexadecimal because parseData reads it that way. The byte list
    // is never broken over lines.
    QString out = value.type == Registry::REG_BINARY ? QStringLiteral("hex:")
                                                     : QStringLiteral("hex(%1):").arg(value.type, 0, 16);
    for (qsizetype i = 0; i < value.bytes.size(); ++i) {
        if (i > 0) {
            out += QLatin1Char(',');
        }
        out += QStringLiteral("%1").arg(quint8(value.bytes.at(i)), 2, 16, QLatin1Char('0'));
    }
    return out;
}

// Goes through rootName so both directions share one table. The predefined roots are nonzero,
// which leaves 0 free to mean unknown.
quint32 rootFromName(const QString& name)
{
    for (quint32 root : {Registry::HKEY_CLASSES_ROOT, Registry::HKEY_CURRENT_USER, Registry::HKEY_LOCAL_MACHINE}) {
        if (name.compare(HiveDocument::rootName(root), Qt::CaseInsensitive) == 0) {
            return root;
        }
    }
    return 0;
}

bool fail(QString* error, int lineNumber, const char* why)
{
    if (error) {
        *error = QStringLiteral("line %1: %2").arg(lineNumber).arg(QLatin1String(why));
    }
    return false;
}
} // namespace

// Applied to whole key paths as well as value names, so both follow one rule, and that rule does
// not depend on the user's locale.
bool HiveDocument::sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString HiveDocument::rootName(quint32 root)
{
    switch (root) {
    case Registry::HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case Registry::HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case Registry::HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    default:
        return {};
    }
}

bool HiveDocument::isValidPath(const QString& path)
{
    if (path.isEmpty()) {
        return true;
    }
    for (const QString& name : path.split(QLatin1Char('\\'))) {
        // split() yields an empty name for a leading, trailing or doubled backslash, so this one
        // test refuses all three.
        if (name.isEmpty()) {
            return false;
        }
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (isControl(name.at(i)) || isLoneSurrogate(name, i)) {
                return false;
            }
        }
    }
    return true;
}

bool HiveDocument::keyExists(quint32 root, const QString& path) const
{
    for (const Key& key : m_keys) {
        if (key.root != root) {
            continue;
        }
        if (sameName(key.path, path)) {
            return true;
        }
        // A stored SOFTWARE\Bidlark\Settings makes SOFTWARE\Bidlark exist, as the character after
        // those 16 is a backslash. SOFTWARE\Bid does not match, because "l" comes next.
        if (key.path.size() > path.size() && key.path.at(path.size()) == QLatin1Char('\\')
            && key.path.startsWith(path, Qt::CaseInsensitive)) {
            return true;
        }
    }
    // A root exists even in an empty document.
    return path.isEmpty();
}

// Finds only keys with an entry of their own. A parent that keyExists reports because of a key
// below it gives nullptr here. The pointer holds until keys are added or removed.
HiveDocument::Key* HiveDocument::findKey(quint32 root, const QString& path)
{
    for (Key& key : m_keys) {
        if (key.root == root && sameName(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

HiveDocument::Key& HiveDocument::addKey(quint32 root, const QString& path)
{
    if (Key* key = findKey(root, path)) {
        return *key;
    }
    // No entries are made for missing parents, since keyExists derives them from this path.
    // Appending may move the list, so references from earlier calls must not be used afterwards.
    m_keys.append(Key{root, path, {}});
    return m_keys.last();
}

bool HiveDocument::removeKey(quint32 root, const QString& path)
{
    const qsizetype before = m_keys.size();
    m_keys.removeIf([&](const Key& key) {
        if (key.root != root) {
            return false;
        }
        // The same prefix test as in keyExists; the backslash check keeps a sibling such as
        // SettingsOld when Settings is removed.
        return sameName(key.path, path)
            || (key.path.size() > path.size() && key.path.at(path.size()) == QLatin1Char('\\')
                && key.path.startsWith(path, Qt::CaseInsensitive));
    });
    return m_keys.size() != before;
}

RegistryNamedValue* HiveDocument::findValue(Key& key, const QString& name)
{
    for (RegistryNamedValue& value : key.values) {
        if (sameName(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

std::optional<HiveDocument> HiveDocument::parse(const QByteArray& text, QString* error)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // hasError() means something only after the conversion to QString has run. Stateless makes a
    // sequence cut off at the end of the text an error too.
    const QString decoded = decoder.decode(text);
    if (decoder.hasError()) {
        fail(error, 0, "not UTF-8 text");
        return std::nullopt;
    }
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    HiveDocument doc;
    bool seenSignature = false;
    Key* current = nullptr;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int lineNumber = int(n + 1);
        // Trimming also removes the "\r" of CRLF files.
        QString line = lines.at(n).trimmed();
        if (n == 0 && line.startsWith(QChar(0xfeff))) {
            line = line.mid(1).trimmed();
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        // Blank lines and comments may come before the signature, but nothing else.
        if (!seenSignature) {
            if (line != kSignature) {
                fail(error, lineNumber, "not a registry hive (no \"Windows Registry Editor Version 5.00\" line)");
                return std::nullopt;
            }
            seenSignature = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            const qsizetype slash = name.indexOf(QLatin1Char('\\'));
            // Without a backslash slash is -1, and left(-1) gives the whole name, so
            // [HKEY_CURRENT_USER] names the root itself.
            const quint32 root = rootFromName(name.left(slash));
            const QString path = slash < 0 ? QString() : name.mid(slash + 1);
            // The slash test refuses "[HKEY_CURRENT_USER\]", whose empty path would otherwise pass
            // as the root.
            if (root == 0 || (slash >= 0 && path.isEmpty()) || !isValidPath(path)) {
                fail(error, lineNumber, "bad key name");
                return std::nullopt;
            }
            // Points into doc's key list. That holds because keys are added only here, where
            // current is set anew. A heading given twice goes on filling the first key.
            current = &doc.addKey(root, path);
            continue;
        }
        if (!current) {
            fail(error, lineNumber, "value outside a key");
            return std::nullopt;
        }
        QString valueName;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (!line.startsWith(QLatin1Char('"')) || !readQuoted(line, pos, valueName)) {
            fail(error, lineNumber, "bad value name");
            return std::nullopt;
        }
        while (pos < line.size() && line.at(pos).isSpace()) {
            ++pos;
        }
        if (pos >= line.size() || line.at(pos) != QLatin1Char('=')) {
            fail(error, lineNumber, "missing \"=\"");
            return std::nullopt;
        }
        QString data = line.mid(pos + 1).trimmed();
        // A hex list goes on over lines ending in a backslash.
        if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            // Advancing n here keeps the outer loop from reading the joined lines again.
            // "hex:41,\" followed by "42" becomes "hex:41,42". A backslash on the very last line
            // stays and makes parseData fail.
            while (data.endsWith(QLatin1Char('\\')) && n + 1 < lines.size()) {
                data.chop(1);
                data += lines.at(++n).trimmed();
            }
        }
        RegistryValue value;
        if (!parseData(data, value)) {
            fail(error, lineNumber, "bad value data");
            return std::nullopt;
        }
        // A name given twice keeps its first place and its last data.
        if (RegistryNamedValue* existing = findValue(*current, valueName)) {
            existing->value = value;
        } else {
            current->values.append(RegistryNamedValue{valueName, value});
        }
    }
    // Reached when the text holds only blank lines and comments, or nothing.
    if (!seenSignature) {
        fail(error, 1, "empty file");
        return std::nullopt;
    }
    return doc;
}

// Comments and original line breaks are gone by now, but keys and values keep their order.
QByteArray HiveDocument::serialize() const
{
    QString out = kSignature + QLatin1Char('\n');
    for (const Key& key : m_keys) {
        out += QLatin1String("\n[") + rootName(key.root);
        if (!key.path.isEmpty()) {
            out += QLatin1Char('\\') + key.path;
        }
        out += QLatin1String("]\n");
        for (const RegistryNamedValue& value : key.values) {
            // The empty name is the default value, which the parser reads from "@".
            out += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
            out += QLatin1Char('=') + dataText(value.value) + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}
