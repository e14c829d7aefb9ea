// Any bytes read as an INI file; setting a key and deleting it again changes
// that key alone: every other value reads back as before, and the key reads
// back as written, then as missing.
#include "core/IniDocument.h"

#include <cstdlib>

namespace
{
bool usableSectionName(const QString& name)
{
    return !IniDocument::trimBlanks(name).isEmpty() && !name.contains(QLatin1Char('['))
        && !name.contains(QLatin1Char(']'));
}

// Every value of every section and key, as lookups see them.
void checkOthersUnchanged(const IniDocument& before, const IniDocument& after, const QString& section,
                          const QString& key)
{
    for (const QString& name : before.sectionNames()) {
        const std::optional<QStringList> keys = before.keys(name);
        if (!keys) {
            continue;
        }
        for (const QString& k : *keys) {
            if (IniDocument::foldedName(name) == IniDocument::foldedName(section)
                && IniDocument::foldedName(k) == IniDocument::foldedName(key)) {
                continue;
            }
            if (before.value(name, k) != after.value(name, k)) {
                std::abort();
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IniDocument doc(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList sections = doc.sectionNames();
    QString section = QStringLiteral("Auction 1");
    if (size > 0 && (data[0] & 1) && !sections.isEmpty() && usableSectionName(sections.first())) {
        section = sections.first();
    }
    const QString key = QStringLiteral("BidTime");
    const QString value = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(data), qMin<qsizetype>(8, qsizetype(size))).toHex());

    const IniDocument written(doc.withValue(section, key, value));
    if (written.value(section, key) != std::optional<QString>(value)) {
        std::abort();
    }
    checkOthersUnchanged(doc, written, section, key);

    const IniDocument removed(written.withoutKey(section, key));
    if (removed.value(section, key)) {
        std::abort();
    }
    checkOthersUnchanged(written, removed, section, key);
    return 0;
}
