// A site's Date header: any text is read as a whole second or as no date,
// and a date read back from its own text is the same second.
#include "http/HttpDate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<qint64> read = HttpDate::parse(text);
    if (!read) {
        return 0;
    }
    if (*read % 1000 != 0 || HttpDate::parse(HttpDate::format(*read)) != read) {
        __builtin_trap();
    }
    return 0;
}
