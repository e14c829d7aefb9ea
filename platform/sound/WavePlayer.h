#pragma once

#include <QByteArray>
#include <QList>

// The simple sound player: plays a RIFF wave image from memory. The caller
// keeps the bytes alive until it stops the player or plays the next sound.
// Flags as the classic player takes them: 1 play without waiting, 2 no
// default sound, 4 the argument is a memory image. A player that cannot play
// (no sound device, a wave it does not understand) fails silently.
class WavePlayer
{
public:
    enum Flag : qint32 { Async = 1, NoDefault = 2, Memory = 4 };

    virtual ~WavePlayer() = default;
    virtual void play(const QByteArray& wave, qint32 flags) = 0;
    // Stops the sound playing, if any.
    virtual void stop() = 0;

    // The player in use; never null (the desktop's sound output by default,
    // once the gui part installs it; a silent player before that).
    static WavePlayer& current();
    // Installs player (not owned); nullptr restores the default.
    static void setCurrent(WavePlayer* player);
    // The player used while none is installed (not owned); nullptr makes it
    // the silent one again.
    static void setDefault(WavePlayer* player);
};

// Records every call, for tests.
class RecordingWavePlayer : public WavePlayer
{
public:
    struct Call {
        enum Kind { Play, Stop } kind;
        QByteArray wave;
        qint32 flags = 0;
    };

    void play(const QByteArray& wave, qint32 flags) override { m_calls.append({Call::Play, wave, flags}); }
    void stop() override { m_calls.append({Call::Stop, {}, 0}); }

    const QList<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<Call> m_calls;
};
