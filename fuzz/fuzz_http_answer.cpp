// The answer to the request that carries a bid, read as it arrives: any bytes,
// cut anywhere, give a whole answer within the limit, a broken one with its
// reason, or a wait for more; the same bytes in one piece give the same.
#include "browser/HttpAnswerParser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace
{
constexpr qint64 kLimit = 4096;

struct Read {
    bool done = false;
    QString error;
    int status = 0;
    QByteArray body;
};

Read readAll(const QByteArray& bytes, qsizetype cut)
{
    HttpAnswerParser parser(kLimit);
    bool done = parser.feed(bytes.left(cut));
    if (!done) {
        done = parser.feed(bytes.mid(cut));
    }
    if (!done) {
        done = parser.closed();
    }
    if (!done || (parser.error().isEmpty() != parser.isComplete())) {
        __builtin_trap(); // closing always ends the answer, one way or the other
    }
    if (parser.body().size() > kLimit) {
        __builtin_trap();
    }
    return {done, parser.error(), parser.status(), parser.body()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const Read whole = readAll(bytes, bytes.size());
    const Read split = readAll(bytes, qsizetype(data[0]) % (bytes.size() + 1));
    if (whole.error != split.error || whole.status != split.status || whole.body != split.body) {
        __builtin_trap();
    }
    return 0;
}
