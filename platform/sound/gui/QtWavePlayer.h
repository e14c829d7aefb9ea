#pragma once

#include "sound/WavePlayer.h"

#include <QAudio>
#include <QByteArray>
#include <QObject>

class QAudioSink;

// The desktop's sound output as a WavePlayer: plays the PCM samples of a wave
// image through a QAudioSink on the default output device, reading them in
// place from a share of the caller's bytes. Playing is always asynchronous: play() returns
// at once whatever the flags say (nothing of ours waits for a sound). Without
// an output device, or for a wave the device cannot play, nothing is played
// and nothing is reported. Lives on the thread that creates it.
class QtWavePlayer : public QObject, public WavePlayer
{
    Q_OBJECT

public:
    explicit QtWavePlayer(QObject* parent = nullptr);
    ~QtWavePlayer() override;

    // Stops the sound playing, then starts wave. The memory flag is assumed:
    // wave is always the image itself.
    void play(const QByteArray& wave, qint32 flags) override;
    void stop() override;

    // The state of the sound output: ActiveState while a sound plays,
    // StoppedState when there is none.
    QAudio::State state() const;

    // Makes one QtWavePlayer, owned by the application, the default player;
    // later calls install the same one. Does nothing before the application
    // exists. Call it on the application's thread.
    static void installAsDefault();

private:
    void sinkStateChanged(QAudio::State state);

    QAudioSink* m_sink = nullptr;
};
