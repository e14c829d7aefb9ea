/*
 * Reads, lists and changes INI values by path, using IniCache for the parsed file and IniDocument
 * for lookups and edits. Reads fall back to a default or an empty text and cut what they return.
 * Writes all pass through change(), which takes the folder lock, loads the document, lets an edit
 * compute the new bytes, writes them and records them in the cache before the lock is released. An
 * edit only computes: handing back the same bytes means that nothing is written.
 */
#include "IniEngine.h"

#include "IniCache.h"

#include <cerrno>
#include <cstring>
#include <functional>

namespace
{
QString cut(const QString& text, qsizetype limit)
{
    if (text.size() <= limit) {
        return text;
    }
    // The result cannot be empty here, as back() requires, because the text is longer than the
    // limit and both limits are positive. A pair at positions 253 and 254 leaves 253 characters
    // instead of 254.
    QString result = text.left(limit);
    // Never end in half a surrogate pair.
    if (result.back().isHighSurrogate()) {
        result.chop(1);
    }
    return result;
}

QString joined(const QStringList& names)
{
    // Each name ends with a NUL, the last one included, and splitList() relies on that: a final
    // name that cut() has robbed of its NUL is not returned there.
    QString list;
    for (const QString& name : names) {
        list += name;
        list += QChar(0);
    }
    return list;
}

IniEngine::WriteResult failed(int errnoValue, const QString& reason = {})
{
    IniEngine::WriteResult result;
    result.ok = false;
    result.errnoValue = errnoValue;
    result.reason = reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(errnoValue)) : reason;
    return result;
}

bool holdsLineBreak(const QString& text)
{
    // NUL is refused along with real line breaks because it would split a name in the lists that
    // joined() builds.
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
}

// A name or value that would not read back as written (or would break the
// file into other lines) is refused instead of being written.
QString invalidKeyWrite(const QString& section, const QString& key, const QString& value)
{
    // Names are checked in their trimmed form, since that is how withValue() writes them.
    const QString sectionName = IniDocument::trimBlanks(section);
    const QString keyName = IniDocument::trimBlanks(key);
    if (sectionName.isEmpty()) {
        return QStringLiteral("the section name is empty");
    }
    if (holdsLineBreak(sectionName)) {
        return QStringLiteral("a section name cannot hold a line break");
    }
    if (keyName.isEmpty()) {
        return QStringLiteral("the key name is empty");
    }
    if (holdsLineBreak(keyName)) {
        return QStringLiteral("a key name cannot hold a line break");
    }
    // Parsing splits at the first "=", so key "a=b" with value "c" would read back as key "a" with
    // value "b=c".
    if (keyName.contains(QLatin1Char('='))) {
        return QStringLiteral("a key name cannot hold \"=\"");
    }
    // Such a line would be parsed as a comment or tried as a section header and never found as a
    // key.
    if (keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('['))) {
        return QStringLiteral("a key name cannot start with \";\" or \"[\"");
    }
    if (holdsLineBreak(value)) {
        return QStringLiteral("a value cannot hold a line break");
    }
    return {};
}

// Edits returns the new content, or sets refusal and returns nothing to write.
using Change = std::function<QByteArray(const IniDocument&, IniEngine::WriteResult& refusal)>;

IniEngine::WriteResult change(const QString& path, const Change& edit)
{
    if (path.isEmpty()) {
        return failed(ENOENT);
    }
    // Held until this function returns, so the load, the write and the cache update see no change
    // from writers that take the same lock.
    SafeFile::FolderLock lock(path);
    if (!lock.isLocked()) {
        if (lock.error() == EWOULDBLOCK) {
            return failed(EWOULDBLOCK, QStringLiteral("the file is busy: another program holds its lock"));
        }
        // EACCES stands in when the lock reports no errno, so a failure never carries the value 0.
        return failed(lock.error() ? lock.error() : EACCES);
    }
    const IniCache::Loaded current = IniCache::instance().load(path);
    if (!current.document) {
        return failed(current.errnoValue);
    }
    IniEngine::WriteResult refusal;
    const QByteArray bytes = edit(*current.document, refusal);
    // Checked before the bytes, because a refusing edit's return value has no meaning.
    if (!refusal) {
        return refusal;
    }
    // This also keeps a deletion from creating a missing file: the empty document gives empty
    // bytes back.
    if (bytes == current.document->bytes()) {
        return {}; // nothing changes, nothing to write
    }
    const SafeFile::Result written = SafeFile::writeAtomically(path, bytes);
    if (!written) {
        return failed(written.errnoValue);
    }
    IniCache::instance().store(path, bytes);
    return {};
}
} // namespace

QString IniEngine::value(const QString& path, const QString& section, const QString& key, const QString& defaultText)
{
    const IniCache::Loaded loaded = IniCache::instance().load(path);
    // An unreadable file has no document and gives the default just like a missing one; the error
    // number is not passed on.
    const std::optional<QString> found
        = loaded.document ? loaded.document->value(section, key) : std::optional<QString>();
    return cut(found ? *found : defaultText, ValueLimit);
}

QString IniEngine::keyList(const QString& path, const QString& section, const QString& defaultText)
{
    const IniCache::Loaded loaded = IniCache::instance().load(path);
    const std::optional<QStringList> keys
        = loaded.document ? loaded.document->keys(section) : std::optional<QStringList>();
    return cut(keys && !keys->isEmpty() ? joined(*keys) : defaultText, ListLimit);
}

QString IniEngine::sectionList(const QString& path)
{
    const IniCache::Loaded loaded = IniCache::instance().load(path);
    return loaded.document ? cut(joined(loaded.document->sectionNames()), ListLimit) : QString();
}

QStringList IniEngine::splitList(const QString& list, bool skipEmptyNames)
{
    QStringList names;
    qsizetype from = 0;
    for (;;) {
        // For "a", NUL, NUL, "b" this yields "a" and an empty name, or only "a" when empty names
        // are skipped; "b" has no NUL after it and is dropped.
        const qsizetype nul = list.indexOf(QChar(0), from);
        if (nul < 0) {
            return names;
        }
        if (nul > from || !skipEmptyNames) {
            names.append(list.mid(from, nul - from));
        }
        from = nul + 1;
    }
}

IniEngine::WriteResult IniEngine::setValue(const QString& path, const QString& section, const QString& key,
                                           const QString& value)
{
    const QString invalid = invalidKeyWrite(section, key, value);
    if (!invalid.isEmpty()) {
        return failed(EINVAL, invalid);
    }
    return change(path,
                  [&](const IniDocument& document, WriteResult&) { return document.withValue(section, key, value); });
}

IniEngine::WriteResult IniEngine::deleteKey(const QString& path, const QString& section, const QString& key)
{
    // The names need no check here: one that matches no line removes nothing, and that counts as
    // success.
    return change(path, [&](const IniDocument& document, WriteResult&) { return document.withoutKey(section, key); });
}

IniEngine::WriteResult IniEngine::deleteSection(const QString& path, const QString& section)
{
    return change(path, [&](const IniDocument& document, WriteResult&) { return document.withoutSection(section); });
}

IniEngine::WriteResult IniEngine::apply(const QString& path, const Plan& plan)
{
    return change(path, [&](const IniDocument& current, WriteResult& refusal) {
        const QList<Edit> edits = plan(current);
        // All edits are checked before the first is applied, so a bad one late in the list cannot
        // leave a half-built result. Deletions have nothing to check.
        for (const Edit& edit : edits) {
            const QString invalid
                = edit.kind == Edit::Kind::SetValue ? invalidKeyWrite(edit.section, edit.key, edit.value) : QString();
            if (!invalid.isEmpty()) {
                refusal = failed(EINVAL, invalid);
                return current.bytes();
            }
        }
        QByteArray bytes = current.bytes();
        for (const Edit& edit : edits) {
            // Each edit needs a fresh parse because the offsets of the previous document no longer
            // fit the changed bytes. Later edits therefore see earlier ones: removing section A
            // and then setting a key in A gives a new A at the end of the file with only that key.
            const IniDocument document(bytes);
            switch (edit.kind) {
            case Edit::Kind::SetValue:
                bytes = document.withValue(edit.section, edit.key, edit.value);
                break;
            case Edit::Kind::DeleteKey:
                bytes = document.withoutKey(edit.section, edit.key);
                break;
            case Edit::Kind::DeleteSection:
                bytes = document.withoutSection(edit.section);
                break;
            }
        }
        return bytes;
    });
}
