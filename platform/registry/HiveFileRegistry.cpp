/*
 * Carries out registry calls against a hive file that is read and parsed afresh for each call that
 * needs it, so no parsed copy outlives a call. Each operation first checks the root and path, then
 * hands the Run key to the autostart object, and only then turns to the hive. Reads go through
 * load, while changes pass a callback to update, which locks, loads, runs it and writes the
 * result. The callback reports both a result code and whether anything changed, and a write needs
 * success and a change.
 */
#include "HiveFileRegistry.h"

#include "files/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kHiveMode = 0600;

qint32 errnoCode(int errnoValue)
{
    // An errno without a Windows counterpart must not come out as 0, which callers would take for
    // success.
    const int code = SafeFile::windowsErrorCode(errnoValue);
    return code == 0 ? 1 : code;
}

// The whole file; 0, or a Windows code. A missing file gives 2.
qint32 readFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errnoCode(errno);
    }
    char buffer[16384];
    qint32 code = 0;
    for (;;) {
        // A read may return less than the buffer holds, so the loop runs until 0 marks the end.
        // EINTR only means a signal came in, and the read is tried again.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // errno is turned into a code before close() can overwrite it. bytes may hold part of
            // the file at this point, so callers must look at the code first.
            code = errnoCode(errno);
            break;
        }
    }
    ::close(fd);
    return code;
}
} // namespace

// Touches no file, so a missing or damaged hive shows up only in later calls.
HiveFileRegistry::HiveFileRegistry(QString hivePath, AutostartRunKey autostart)
    : m_path(std::move(hivePath))
    , m_autostart(std::move(autostart))
{
}

// Value names are not checked here, because the hive's quoting can write any text, while key paths
// are written bare.
qint32 HiveFileRegistry::checkKeyName(quint32 root, const QString& subKey, qint32 invalidPathCode) const
{
    if (HiveDocument::rootName(root).isEmpty()) {
        return Registry::ERROR_INVALID_HANDLE;
    }
    if (!HiveDocument::isValidPath(subKey)) {
        return invalidPathCode;
    }
    return Registry::ERROR_SUCCESS;
}

qint32 HiveFileRegistry::load(HiveDocument& doc)
{
    doc = HiveDocument();
    QByteArray bytes;
    const qint32 code = readFile(m_path, bytes);
    // A missing file counts as success with the empty doc set above, which lets the first change
    // create the hive. A file that exists but is empty has no signature and ends in ERROR_BADDB.
    if (code == Registry::ERROR_FILE_NOT_FOUND) {
        return Registry::ERROR_SUCCESS;
    }
    if (code != Registry::ERROR_SUCCESS) {
        return code;
    }
    // m_damage is filled only by a failed parse and is not cleared by a later good one, so it has
    // meaning only after ERROR_BADDB.
    auto parsed = HiveDocument::parse(bytes, &m_damage);
    if (!parsed) {
        return Registry::ERROR_BADDB;
    }
    doc = std::move(*parsed);
    return Registry::ERROR_SUCCESS;
}

qint32 HiveFileRegistry::update(const std::function<qint32(HiveDocument&, bool&)>& change)
{
    // Taken before load and held until return. Loading first would let another process write in
    // between, and its change would be lost when this one is saved.
    SafeFile::FolderLock lock(m_path);
    if (!lock.isLocked()) {
        return errnoCode(lock.error());
    }
    HiveDocument doc;
    qint32 code = load(doc);
    if (code != Registry::ERROR_SUCCESS) {
        return code;
    }
    bool changed = false;
    code = change(doc, changed);
    // An error from the callback drops whatever it did to doc, since nothing reaches the disk.
    if (code != Registry::ERROR_SUCCESS || !changed) {
        return code;
    }
    const SafeFile::Result written = SafeFile::writeAtomically(m_path, doc.serialize(), kHiveMode);
    return written ? Registry::ERROR_SUCCESS : errnoCode(written.errnoValue);
}

qint32 HiveFileRegistry::createKey(quint32 root, const QString& subKey)
{
    if (const qint32 code = checkKeyName(root, subKey, Registry::ERROR_INVALID_PARAMETER)) {
        return code;
    }
    if (AutostartRunKey::isRunKey(root, subKey) || AutostartRunKey::isAboveRunKey(root, subKey)) {
        return Registry::ERROR_SUCCESS;
    }
    // Opening an existing key writes nothing.
    if (openKey(root, subKey) == Registry::ERROR_SUCCESS) {
        return Registry::ERROR_SUCCESS;
    }
    // The key is looked up again under the lock, as another process may have created it since
    // openKey looked. Other openKey failures, such as a damaged file, also come this way and are
    // reported by update.
    return update([&](HiveDocument& doc, bool& changed) {
        if (!doc.keyExists(root, subKey)) {
            doc.addKey(root, subKey);
            changed = true;
        }
        return Registry::ERROR_SUCCESS;
    });
}

qint32 HiveFileRegistry::openKey(quint32 root, const QString& subKey)
{
    if (const qint32 code = checkKeyName(root, subKey, Registry::ERROR_FILE_NOT_FOUND)) {
        return code;
    }
    // These keys exist without the hive, so they open even when the file is damaged.
    if (AutostartRunKey::isRunKey(root, subKey) || AutostartRunKey::isAboveRunKey(root, subKey)) {
        return Registry::ERROR_SUCCESS;
    }
    HiveDocument doc;
    if (const qint32 code = load(doc)) {
        return code;
    }
    return doc.keyExists(root, subKey) ? Registry::ERROR_SUCCESS : Registry::ERROR_FILE_NOT_FOUND;
}

qint32 HiveFileRegistry::queryValue(quint32 root, const QString& subKey, const QString& name, RegistryValue& value)
{
    if (const qint32 code = checkKeyName(root, subKey, Registry::ERROR_FILE_NOT_FOUND)) {
        return code;
    }
    if (AutostartRunKey::isRunKey(root, subKey)) {
        return m_autostart.query(name, value);
    }
    HiveDocument doc;
    if (const qint32 code = load(doc)) {
        return code;
    }
    // A key that exists only through a key below it has no entry and so no values, which gives the
    // same code as a missing value. value is left alone on that path.
    HiveDocument::Key* key = doc.findKey(root, subKey);
    const RegistryNamedValue* found = key ? HiveDocument::findValue(*key, name) : nullptr;
    if (!found) {
        return Registry::ERROR_FILE_NOT_FOUND;
    }
    value = found->value;
    return Registry::ERROR_SUCCESS;
}

qint32 HiveFileRegistry::setValue(quint32 root, const QString& subKey, const QString& name, const RegistryValue& value)
{
    if (const qint32 code = checkKeyName(root, subKey, Registry::ERROR_FILE_NOT_FOUND)) {
        return code;
    }
    if (AutostartRunKey::isRunKey(root, subKey)) {
        return m_autostart.set(name, value);
    }
    // Keys above the Run key exist without an entry in the hive, so the existence test must not
    // refuse them.
    const bool virtualKey = AutostartRunKey::isAboveRunKey(root, subKey);
    return update([&](HiveDocument& doc, bool& changed) {
        if (!virtualKey && !doc.keyExists(root, subKey)) {
            return Registry::ERROR_FILE_NOT_FOUND;
        }
        // Gives an entry to a key that so far existed only as a parent or above the Run key.
        HiveDocument::Key& key = doc.addKey(root, subKey);
        // A value of the same name keeps its place and its spelling.
        if (RegistryNamedValue* existing = HiveDocument::findValue(key, name)) {
            existing->value = value;
        } else {
            key.values.append(RegistryNamedValue{name, value});
        }
        changed = true;
        return Registry::ERROR_SUCCESS;
    });
}

qint32 HiveFileRegistry::deleteValue(quint32 root, const QString& subKey, const QString& name)
{
    if (const qint32 code = checkKeyName(root, subKey, Registry::ERROR_FILE_NOT_FOUND)) {
        return code;
    }
    if (AutostartRunKey::isRunKey(root, subKey)) {
        return m_autostart.remove(name);
    }
    return update([&](HiveDocument& doc, bool& changed) {
        HiveDocument::Key* key = doc.findKey(root, subKey);
        const RegistryNamedValue* found = key ? HiveDocument::findValue(*key, name) : nullptr;
        if (!found) {
            return Registry::ERROR_FILE_NOT_FOUND;
        }
        // found points into this same list, so the difference is its index. The key's entry stays
        // even when its last value goes, so the key still exists.
        key->values.removeAt(found - key->values.constData());
        changed = true;
        return Registry::ERROR_SUCCESS;
    });
}

qint32 HiveFileRegistry::enumValues(quint32 root, const QString& subKey, QList<RegistryNamedValue>& values)
{
    // Cleared first, so a failed name check or load leaves no values from an earlier call.
    values.clear();
    if (const qint32 code = checkKeyName(root, subKey, Registry::ERROR_FILE_NOT_FOUND)) {
        return code;
    }
    if (AutostartRunKey::isRunKey(root, subKey)) {
        return m_autostart.list(values);
    }
    HiveDocument doc;
    if (const qint32 code = load(doc)) {
        return code;
    }
    if (!doc.keyExists(root, subKey) && !AutostartRunKey::isAboveRunKey(root, subKey)) {
        return Registry::ERROR_FILE_NOT_FOUND;
    }
    // An existing key without its own entry is a success with an empty list.
    if (const HiveDocument::Key* key = doc.findKey(root, subKey)) {
        values = key->values;
    }
    return Registry::ERROR_SUCCESS;
}

qint32 HiveFileRegistry::deleteKey(quint32 root, const QString& subKey)
{
    if (const qint32 code = checkKeyName(root, subKey, Registry::ERROR_FILE_NOT_FOUND)) {
        return code;
    }
    // isValidPath accepts "" as the root, so the root has to be turned away separately.
    if (subKey.isEmpty()) {
        return Registry::ERROR_INVALID_PARAMETER;
    }
    if (AutostartRunKey::isRunKey(root, subKey) || AutostartRunKey::isAboveRunKey(root, subKey)) {
        return Registry::ERROR_ACCESS_DENIED;
    }
    return update([&](HiveDocument& doc, bool& changed) {
        // removeKey's answer serves as both the changed flag and the result, so the file is not
        // rewritten when nothing matched.
        changed = doc.removeKey(root, subKey);
        return changed ? Registry::ERROR_SUCCESS : Registry::ERROR_FILE_NOT_FOUND;
    });
}
