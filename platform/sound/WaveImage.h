#pragma once

#include <QByteArray>

#include <optional>

// The layout of a RIFF wave image in memory: the format of its "fmt " chunk
// and where its "data" chunk lies. Only what the sound output can play is
// accepted: PCM with 8 or 16 bits per sample.
struct WaveImage {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qsizetype dataOffset = 0;
    // A data chunk cut short by the end of the image counts up to that end.
    qsizetype dataSize = 0;

    // Nothing for an image that is not such a wave.
    static std::optional<WaveImage> parse(const QByteArray& wave);
};
