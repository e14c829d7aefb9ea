#include "QtWavePlayer.h"

#include "sound/WaveImage.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>

namespace
{
// The samples of one wave image, read where they lie in it. Holds a share of
// the image so the bytes live as long as the sink reading them.
class WaveSamples : public QBuffer
{
public:
    WaveSamples(const QByteArray& wave, const WaveImage& image, QObject* parent)
        : QBuffer(parent)
        , m_wave(wave)
    {
        setData(QByteArray::fromRawData(m_wave.constData() + image.dataOffset, image.dataSize));
    }

private:
    QByteArray m_wave;
};
} // namespace

QtWavePlayer::QtWavePlayer(QObject* parent)
    : QObject(parent)
{
}

QtWavePlayer::~QtWavePlayer()
{
    stop();
}

void QtWavePlayer::play(const QByteArray& wave, qint32)
{
    stop();
    const std::optional<WaveImage> image = WaveImage::parse(wave);
    if (!image) {
        return;
    }
    QAudioFormat format;
    format.setChannelCount(image->channels);
    format.setSampleRate(image->sampleRate);
    format.setSampleFormat(image->bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format)) {
        return;
    }
    m_sink = new QAudioSink(device, format, this);
    // The samples go with the sink: parented to it, they outlive its reading.
    auto* samples = new WaveSamples(wave, *image, m_sink);
    if (!samples->open(QIODevice::ReadOnly)) {
        stop();
        return;
    }
    connect(m_sink, &QAudioSink::stateChanged, this, &QtWavePlayer::sinkStateChanged);
    m_sink->start(samples);
    if (m_sink->error() != QAudio::NoError) {
        stop();
    }
}

void QtWavePlayer::stop()
{
    if (m_sink) {
        QAudioSink* sink = m_sink;
        m_sink = nullptr;
        sink->disconnect(this);
        sink->stop();
        // It may be in the middle of reporting its state to us.
        sink->deleteLater();
    }
}

QAudio::State QtWavePlayer::state() const
{
    return m_sink ? m_sink->state() : QAudio::StoppedState;
}

void QtWavePlayer::sinkStateChanged(QAudio::State state)
{
    // Idle: the samples are all played. Stopped: the device failed.
    if (state == QAudio::IdleState || state == QAudio::StoppedState) {
        stop();
    }
}

void QtWavePlayer::installAsDefault()
{
    static QPointer<QtWavePlayer> player;
    if (!player) {
        if (!QCoreApplication::instance()) {
            return;
        }
        player = new QtWavePlayer(QCoreApplication::instance());
        QObject::connect(player, &QObject::destroyed, [] { WavePlayer::setDefault(nullptr); });
    }
    WavePlayer::setDefault(player);
}
