/*
 * Finds the format and the sample bytes of a wave image by stepping from chunk to chunk after the
 * 12-byte RIFF header. Chunks with other tags are skipped, and the two wanted ones may come in
 * either order. The result holds an offset into the caller's bytes, not a copy of them.
 */
#include "WaveImage.h"

#include <QtEndian>

namespace
{
quint32 read32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 read16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

bool tagAt(const QByteArray& bytes, qsizetype at, const char* tag)
{
    return bytes.mid(at, 4) == QByteArrayView(tag, 4);
}
} // namespace

std::optional<WaveImage> WaveImage::parse(const QByteArray& wave)
{
    constexpr quint16 pcm = 1;
    if (wave.size() < 12 || !tagAt(wave, 0, "RIFF") || !tagAt(wave, 8, "WAVE")) {
        return std::nullopt;
    }
    WaveImage image;
    bool haveFormat = false;
    bool haveData = false;
    qsizetype at = 12;
    // A chunk needs 8 bytes for its tag and size; this bound also keeps the read of size inside
    // the image.
    while (at + 8 <= wave.size() && !(haveFormat && haveData)) {
        const qsizetype size = read32(wave, at + 4);
        const qsizetype body = at + 8;
        if (tagAt(wave, at, "fmt ")) {
            if (size < 16 || body + 16 > wave.size() || read16(wave, body) != pcm) {
                return std::nullopt;
            }
            image.channels = read16(wave, body + 2);
            image.sampleRate = static_cast<int>(read32(wave, body + 4));
            image.bitsPerSample = read16(wave, body + 14);
            haveFormat = true;
        } else if (tagAt(wave, at, "data")) {
            image.dataOffset = body;
            image.dataSize = qMin(size, wave.size() - body);
            haveData = true;
        }
        // A chunk of 5 bytes with its body at 20 puts the next at 26.
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    const bool playable
        = image.channels > 0 && image.sampleRate > 0 && (image.bitsPerSample == 8 || image.bitsPerSample == 16);
    if (!haveFormat || !haveData || !playable) {
        return std::nullopt;
    }
    return image;
}
