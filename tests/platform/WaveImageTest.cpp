/*
 * Checks WaveImage::parse() against small WAVE files built in memory. The helpers nest like the
 * format: le16() and le32() make the fields, fmt() and chunk() the chunks, and riff() the whole
 * file. Broken files are made by cutting or patching a good one.
 */
#include "sound/WaveImage.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace
{
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    // Chunks start at even offsets. "abc" gets a size field of 3 but takes 8 + 3 + 1 = 12 bytes,
    // as the padding is not counted.
    if (body.size() & 1) {
        c += '\0';
    }
    return c;
}

QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    // Bytes for one sample of all channels: 2 channels of 16 bits give 4.
    const quint16 align = quint16(channels * bits / 8);
    return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

QByteArray riff(const QByteArray& chunks)
{
    // The size covers "WAVE" and the chunks, but not the 8 bytes before it.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}
} // namespace

TEST(WaveImage, FindsTheFormatAndTheSamplesAmongOtherChunks)
{
    // An odd-sized chunk before the format and a list after the samples.
    const QByteArray wave = riff(chunk("junk", "abc") + fmt(1, 2, 44100, 16) + chunk("data", QByteArray(10, 's'))
                                 + chunk("LIST", "INFOxxxx"));
    const auto image = WaveImage::parse(wave);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->channels, 2);
    EXPECT_EQ(image->sampleRate, 44100);
    EXPECT_EQ(image->bitsPerSample, 16);
    EXPECT_EQ(wave.mid(image->dataOffset, image->dataSize), QByteArray(10, 's'));
}

TEST(WaveImage, ADataChunkCutShortCountsUpToTheEnd)
{
    // Keeps the RIFF header (12), the format chunk (24), the data header (8) and 40 samples, while
    // the header still promises 100.
    const QByteArray wave = riff(fmt(1, 1, 22050, 8) + chunk("data", QByteArray(100, 'x'))).first(12 + 24 + 8 + 40);
    const auto image = WaveImage::parse(wave);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->dataSize, 40);
}

TEST(WaveImage, RefusesWhatTheOutputCannotPlay)
{
    const QByteArray data = chunk("data", "ssss");
    // Cutting at 12 + 8 + 10 leaves 10 of the 16 format bytes. Offset 12 + 24 + 4 is the size
    // field of the "junk" chunk.
    const struct {
        const char* what;
        QByteArray wave;
    } cases[] = {
        {"empty", QByteArray()},
        {"not RIFF", "RIFX" + riff(fmt(1, 1, 22050, 8) + data).mid(4)},
        {"no format", riff(data)},
        {"no samples", riff(fmt(1, 1, 22050, 8))},
        {"compressed", riff(fmt(2, 1, 22050, 4) + data)},
        {"24 bits", riff(fmt(1, 1, 22050, 24) + data)},
        {"no channels", riff(fmt(1, 0, 22050, 8) + data)},
        {"no rate", riff(fmt(1, 1, 0, 8) + data)},
        {"format cut short", riff(fmt(1, 1, 22050, 8)).first(12 + 8 + 10)},
        // The samples lie beyond a chunk claiming nearly 4 GiB.
        {"chunk size past the end",
         riff(fmt(1, 1, 22050, 8) + chunk("junk", "ab")).replace(12 + 24 + 4, 4, le32(0xFFFFFFF0u)) + data},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WaveImage::parse(c.wave)) << c.what;
    }
}
