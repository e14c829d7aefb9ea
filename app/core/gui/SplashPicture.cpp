#include "SplashPicture.h"

#include <QtEndian>

#include <cstring>

namespace
{
constexpr char kMagic[4] = {'B', 'L', 'S', 'P'};
constexpr int kHeaderSize = 16;
// Far beyond any splash: what a header may promise before it is believed.
constexpr quint32 kMaxSide = 8192;
} // namespace

QByteArray SplashPicture::encode(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    QByteArray rows;
    rows.reserve(qsizetype(pixels.width()) * pixels.height() * 4);
    for (int y = 0; y < pixels.height(); ++y) {
        rows.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    }
    QByteArray data(kHeaderSize, '\0');
    std::memcpy(data.data(), kMagic, 4);
    qToBigEndian<quint32>(quint32(pixels.width()), data.data() + 4);
    qToBigEndian<quint32>(quint32(pixels.height()), data.data() + 8);
    qToBigEndian<quint32>(quint32(qRound(pixels.devicePixelRatio())), data.data() + 12);
    return data + qCompress(rows, 9);
}

QImage SplashPicture::decode(const QByteArray& data)
{
    if (data.size() < kHeaderSize || std::memcmp(data.constData(), kMagic, 4) != 0) {
        return {};
    }
    const quint32 width = qFromBigEndian<quint32>(data.constData() + 4);
    const quint32 height = qFromBigEndian<quint32>(data.constData() + 8);
    const quint32 ratio = qFromBigEndian<quint32>(data.constData() + 12);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || ratio < 1 || ratio > 4) {
        return {};
    }
    // The image keeps the uncompressed rows as its own pixels, without a copy.
    auto* rows = new QByteArray(qUncompress(data.mid(kHeaderSize)));
    if (rows->size() != qsizetype(width) * height * 4) {
        delete rows;
        return {};
    }
    QImage picture(
        reinterpret_cast<uchar*>(rows->data()), int(width), int(height), qsizetype(width) * 4, QImage::Format_RGB32,
        [](void* owned) { delete static_cast<QByteArray*>(owned); }, rows);
    picture.setDevicePixelRatio(ratio);
    return picture;
}
