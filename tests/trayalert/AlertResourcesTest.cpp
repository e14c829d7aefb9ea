/*
 * Checks the embedded sounds and the toolbox bitmap by loading them through AlertResources::load
 * and decoding their headers byte by byte. Small little-endian readers feed readWave, which walks
 * the chunks of a wave, and loudest measures how far the samples swing. The bitmap is checked
 * twice, first by its raw header and then through Qt's decoder. Lookups that must fail go through
 * one helper that expects a ControlError.
 */
#include "AlertResources.h"
#include "ControlError.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

namespace
{
quint32 u32(const QByteArray& bytes, qsizetype at)
{
    // Reads four bytes in file order on any host, with no alignment needed. The caller must make
    // sure that at + 4 lies within the array.
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// What a RIFF wave says about itself, read here without the product's parser.
struct WaveHeader {
    bool riff = false;
    quint32 riffSize = 0;
    quint16 formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    quint32 rate = 0, byteRate = 0;
    QByteArray samples;
};

WaveHeader readWave(const QByteArray& wave)
{
    WaveHeader h;
    h.riff = wave.startsWith("RIFF") && wave.mid(8, 4) == "WAVE";
    if (!h.riff) {
        return h;
    }
    h.riffSize = u32(wave, 4);
    // Chunks begin after the 12 bytes of RIFF, size and WAVE. The condition leaves room for the
    // 8-byte chunk header, so id and size can be read.
    for (qsizetype at = 12; at + 8 <= wave.size();) {
        const QByteArray id = wave.mid(at, 4);
        const quint32 size = u32(wave, at + 4);
        if (id == "fmt ") {
            h.formatTag = u16(wave, at + 8);
            h.channels = u16(wave, at + 10);
            h.rate = u32(wave, at + 12);
            h.byteRate = u32(wave, at + 16);
            h.blockAlign = u16(wave, at + 20);
            h.bits = u16(wave, at + 22);
        } else if (id == "data") {
            // mid() stops at the end of the array, so a data chunk that claims more than is there
            // yields fewer samples and fails the length check.
            h.samples = wave.mid(at + 8, size);
        }
        // Chunks are padded to an even length, but the size field leaves the padding out. A chunk
        // of 14553 bytes is followed by one pad byte, so the next begins 8 + 14553 + 1 bytes
        // later.
        at += 8 + size + (size & 1);
    }
    return h;
}

int loudest(const QByteArray& samples)
{
    int peak = 0;
    for (char c : samples) {
        // 8-bit PCM is unsigned with silence at 128, so a byte of 80 counts as 48. The cast
        // matters where char is signed, since 128 would otherwise be read as -128. No samples give
        // 0.
        peak = qMax(peak, qAbs(static_cast<quint8>(c) - 128));
    }
    return peak;
}

void expectResourceMissing(qint32 id, const char* type)
{
    try {
        AlertResources::load(id, QLatin1String(type));
        // Reached only if load returned normally, which must count as a failure here.
        ADD_FAILURE() << "resource " << type << "/" << id << " was found";
    } catch (const ControlError& e) {
        EXPECT_EQ(e.number(), 1814);
        EXPECT_EQ(e.description(), QStringLiteral("The specified resource name cannot be found in the image file."));
    }
}
} // namespace

// Lengths round(seconds x 22050): 0.67 s, 1.65 s, 1.40 s, 0.66 s.
TEST(AlertResources, TheFourSoundsAreShortMonoEightBitWavesOfTheirLengths)
{
    // Exact halves round up: 0.67 x 22050 is 14773.5 and gives 14774, and 1.65 x 22050 is 36382.5
    // and gives 36383.
    const struct {
        qint32 id;
        quint32 samples;
    } sounds[] = {{101, 14774}, {102, 36383}, {103, 30870}, {104, 14553}};
    QSet<QByteArray> distinct;
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.id);
        const QByteArray wave = AlertResources::load(sound.id, QStringLiteral("WAVE"));
        const WaveHeader h = readWave(wave);
        ASSERT_TRUE(h.riff);
        // The RIFF size counts what follows its own field, so the first 8 bytes are not included.
        EXPECT_EQ(h.riffSize, quint32(wave.size() - 8));
        EXPECT_EQ(h.formatTag, 1); // PCM
        EXPECT_EQ(h.channels, 1);
        EXPECT_EQ(h.rate, 22050u);
        EXPECT_EQ(h.byteRate, 22050u);
        EXPECT_EQ(h.blockAlign, 1);
        EXPECT_EQ(h.bits, 8);
        // Stops the test on a wrong length, because first(20) and last(20) below need at least 20
        // samples.
        ASSERT_EQ(quint32(h.samples.size()), sound.samples);
        // Audible, and faded at both ends so it neither starts nor stops with a click.
        EXPECT_GT(loudest(h.samples), 40);
        // At most 3 from silence, so the first and last 20 bytes lie between 125 and 131.
        EXPECT_LE(loudest(h.samples.first(20)), 3);
        EXPECT_LE(loudest(h.samples.last(20)), 3);
        distinct.insert(h.samples);
    }
    EXPECT_EQ(distinct.size(), 4);
}

TEST(AlertResources, TheTypeSoundLiesBesideThePrograms)
{
    QFile beside(QStringLiteral(BIDLARK_BIN_DIR "/type.wav"));
    ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
    // The file must match resource 104 byte for byte, header included, so replacing one means
    // replacing the other.
    EXPECT_EQ(beside.readAll(), AlertResources::load(104, QStringLiteral("WAVE")));
}

TEST(AlertResources, TheToolboxBitmapIs16By15With24BitsPerPixel)
{
    const QByteArray bmp = AlertResources::load(30000, QStringLiteral("BITMAP"));
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers each offset
    // read below.
    ASSERT_GE(bmp.size(), 54);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(u32(bmp, 2), quint32(bmp.size()));
    EXPECT_EQ(u32(bmp, 14), 40u); // BITMAPINFOHEADER
    EXPECT_EQ(qint32(u32(bmp, 18)), 16);
    // A negative height marks a bitmap stored from the top row down, so either sign is accepted as
    // 15 rows.
    EXPECT_EQ(qAbs(qint32(u32(bmp, 22))), 15);
    EXPECT_EQ(u16(bmp, 26), 1);
    EXPECT_EQ(u16(bmp, 28), 24);
    EXPECT_EQ(u32(bmp, 30), 0u); // uncompressed

    const QImage image = QImage::fromData(bmp, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 15));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GE(colours.size(), 5) << "a drawing, not a plain fill";
}

TEST(AlertResources, ANumberOrTypeWithoutAResourceFailsWith1814)
{
    // 100 and 105 lie just outside the sounds 101 to 104. 30000 and 101 do exist, but under the
    // other type, so a lookup by number alone would wrongly succeed.
    expectResourceMissing(100, "WAVE");
    expectResourceMissing(105, "WAVE");
    expectResourceMissing(30000, "WAVE");
    expectResourceMissing(101, "BITMAP");
    expectResourceMissing(101, "");
}
