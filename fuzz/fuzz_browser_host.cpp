// The native-messaging host's reader: any byte stream from the browser, cut
// anywhere, is split into the same messages, none over the limit, and every
// message is either understood or refused with a reason.
#include "browserpages/ExtensionProtocol.h"
#include "browserpages/NativeMessageReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte says where to cut the stream in two.
    const size_t cut = size_t(data[0]) * (size - 1) / 255;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    constexpr quint32 kLimit = 4096; // small, so that oversized messages are reached
    NativeMessageReader whole(kLimit);
    NativeMessageReader parts(kLimit);
    const QList<NativeMessageReader::Message> once = whole.feed(stream);
    QList<NativeMessageReader::Message> twice = parts.feed(stream.left(qsizetype(cut)));
    twice += parts.feed(stream.mid(qsizetype(cut)));
    if (once.size() != twice.size() || whole.atBoundary() != parts.atBoundary()) {
        __builtin_trap();
    }
    for (qsizetype i = 0; i < once.size(); ++i) {
        const NativeMessageReader::Message& message = once[i];
        if (message.body != twice[i].body || message.oversized != twice[i].oversized
            || message.oversized != (message.length > kLimit) || message.body.size() > qsizetype(kLimit)) {
            __builtin_trap();
        }
        ExtensionProtocol::Message parsed;
        QString why;
        if (!ExtensionProtocol::parse(message.body, parsed, why) && why.isEmpty()) {
            __builtin_trap();
        }
    }
    return 0;
}
