#pragma once

#include "IniDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Classic INI profile access to a file by path. Reads never fail: a missing
// file, section or key gives the default. Writes and deletes hold the folder
// lock across read-modify-write and replace the file atomically, so readers
// never see half a file and concurrent writers of different keys lose nothing.
// Reads are served from IniCache while the file is unchanged.
namespace IniEngine
{

// The read buffers of the profile calls: a value is cut to 254 characters, a
// NUL-separated name list to 8190 (a name at the cut comes back shortened).
constexpr qsizetype ValueLimit = 254;
constexpr qsizetype ListLimit = 8190;

// The key's value, or defaultText when the file, section or key is missing; at
// most ValueLimit characters either way.
QString value(const QString& path, const QString& section, const QString& key, const QString& defaultText);
// The section's key names in file order, each followed by a NUL; defaultText
// when the section is missing or has no keys. Cut at ListLimit.
QString keyList(const QString& path, const QString& section, const QString& defaultText);
// Every section name of the file in file order, each followed by a NUL. Cut at ListLimit.
QString sectionList(const QString& path);
// The names of a NUL-separated list: every text that a NUL ends, in order (a
// text after the last NUL is not a name); empty names left out when asked.
QStringList splitList(const QString& list, bool skipEmptyNames);

struct WriteResult {
    bool ok = true;
    int errnoValue = 0; // errno of the failing step
    QString reason; // why it failed, for messages ("Permission denied")
    explicit operator bool() const { return ok; }
};

// Sets the key, creating the file and the section as needed. Fails for names or
// values that cannot be stored as one line (see the .cpp).
WriteResult setValue(const QString& path, const QString& section, const QString& key, const QString& value);
// Removes the key's line(s); nothing to remove is success.
WriteResult deleteKey(const QString& path, const QString& section, const QString& key);
// Removes the section's header and lines; nothing to remove is success.
WriteResult deleteSection(const QString& path, const QString& section);

// One change of a batch.
struct Edit {
    enum class Kind { SetValue, DeleteKey, DeleteSection };
    Kind kind = Kind::SetValue;
    QString section;
    QString key;
    QString value;

    static Edit set(const QString& section, const QString& key, const QString& value)
    {
        return {Kind::SetValue, section, key, value};
    }
    static Edit removeKey(const QString& section, const QString& key) { return {Kind::DeleteKey, section, key, {}}; }
    static Edit removeSection(const QString& section) { return {Kind::DeleteSection, section, {}, {}}; }
};

// Plans a batch from the file as it is while the lock is held (so what the
// plan read cannot change before the write); an empty list writes nothing.
using Plan = std::function<QList<Edit>(const IniDocument& current)>;

// Applies the planned edits, in order, to the file in one atomic replace under
// the folder lock: all of them reach the file or none does. An edit that
// cannot be stored (see setValue) fails the whole batch before anything is
// written.
WriteResult apply(const QString& path, const Plan& plan);

} // namespace IniEngine
