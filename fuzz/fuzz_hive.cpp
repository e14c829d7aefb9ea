// Any bytes either fail to parse as a hive or parse into keys whose text reads
// back to the same keys.
#include "registry/HiveDocument.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto doc = HiveDocument::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!doc) {
        return 0;
    }
    const QByteArray text = doc->serialize();
    const auto again = HiveDocument::parse(text);
    if (!again || again->serialize() != text || again->keys().size() != doc->keys().size()) {
        std::abort();
    }
    for (qsizetype i = 0; i < doc->keys().size(); ++i) {
        if (again->keys()[i].values != doc->keys()[i].values) {
            std::abort();
        }
    }
    return 0;
}
