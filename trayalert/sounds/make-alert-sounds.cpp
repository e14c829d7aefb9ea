// Writes the tray alert library's built-in sounds and its toolbox bitmap.
//
//   make-alert-sounds RESOURCE_FOLDER TYPE_WAV
//
// RESOURCE_FOLDER receives alert-101.wav, email-102.wav, online-103.wav,
// type-104.wav and toolbox-30000.bmp; TYPE_WAV receives a copy of the type
// sound (the desktop program plays "type.wav" from its own folder).
//
// The sounds are synthesised: RIFF wave, PCM, one channel, 22050 samples per
// second, 8 bits per sample (unsigned, silence is 128). The output depends on
// nothing but this file, so every build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int SampleRate = 22050;

// Samples of a sound lasting centiseconds / 100 seconds, rounded half up.
constexpr std::size_t sampleCount(int centiseconds)
{
    return static_cast<std::size_t>((centiseconds * SampleRate + 50) / 100);
}

using Signal = std::vector<double>; // samples in -1 .. 1

double seconds(std::size_t sample)
{
    return static_cast<double>(sample) / SampleRate;
}

// A struck tone from start: a sine with a little of its octave, quick attack,
// exponential decay.
void addChime(Signal& s, double start, double frequency, double level, double decay)
{
    const double twoPi = 2 * std::numbers::pi;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = seconds(i) - start;
        if (t < 0) {
            continue;
        }
        const double attack = std::min(1.0, t / 0.004);
        const double tone = std::sin(twoPi * frequency * t) + 0.3 * std::sin(twoPi * 2 * frequency * t);
        s[i] += level * attack * std::exp(-t / decay) * tone / 1.3;
    }
}

// A soft tone from start to end whose pitch glides from one frequency to
// another, with a raised-cosine swell and fall.
void addSweep(Signal& s, double start, double end, double fromHz, double toHz, double level)
{
    const double twoPi = 2 * std::numbers::pi;
    const double length = end - start;
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = seconds(i) - start;
        if (t < 0 || t >= length) {
            continue;
        }
        const double x = t / length;
        const double frequency = fromHz * std::pow(toHz / fromHz, std::min(1.0, x * 1.6));
        phase += twoPi * frequency / SampleRate;
        const double envelope = std::sin(std::numbers::pi * x);
        s[i] += level * envelope * envelope * (std::sin(phase) + 0.15 * std::sin(3 * phase)) / 1.15;
    }
}

// A key click: a burst of noise, high-passed so it ticks rather than hisses,
// decaying within a few milliseconds, over a short low thump.
void addClick(Signal& s, double start, double level, std::uint32_t& seed)
{
    const std::size_t first = static_cast<std::size_t>(start * SampleRate);
    const std::size_t length = sampleCount(3); // 30 ms
    double previous = 0;
    for (std::size_t i = first; i < std::min(s.size(), first + length); ++i) {
        seed = seed * 1664525u + 1013904223u; // fixed-seed LCG: the same clicks on every build
        const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        const double ticked = noise - 0.85 * previous;
        previous = noise;
        const double t = seconds(i - first);
        const double thump = std::sin(2 * std::numbers::pi * 180 * t) * std::exp(-t / 0.008);
        s[i] += level * (0.6 * ticked * std::exp(-t / 0.004) + 0.5 * thump);
    }
}

// Fades the ends so the sound neither starts nor stops with a click.
void fadeEnds(Signal& s, double fadeIn, double fadeOut)
{
    const auto in = static_cast<std::size_t>(fadeIn * SampleRate);
    const auto out = static_cast<std::size_t>(fadeOut * SampleRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double gain = 1;
        if (i < in) {
            gain = static_cast<double>(i) / static_cast<double>(in);
        }
        const std::size_t fromEnd = s.size() - 1 - i;
        if (fromEnd < out) {
            gain = std::min(gain, static_cast<double>(fromEnd) / static_cast<double>(out));
        }
        s[i] *= gain;
    }
}

Signal alertSound()
{
    Signal s(sampleCount(67));
    addChime(s, 0.0, 1046.5, 0.55, 0.12); // C6
    addChime(s, 0.22, 784.0, 0.6, 0.16); // G5
    fadeEnds(s, 0.003, 0.03);
    return s;
}

Signal emailSound()
{
    Signal s(sampleCount(165));
    addChime(s, 0.0, 523.25, 0.35, 0.45); // C5
    addChime(s, 0.18, 659.25, 0.35, 0.45); // E5
    addChime(s, 0.36, 783.99, 0.4, 0.55); // G5
    addChime(s, 0.36, 1046.5, 0.12, 0.5); // and its octave on top
    fadeEnds(s, 0.003, 0.08);
    return s;
}

Signal onlineSound()
{
    Signal s(sampleCount(140));
    addSweep(s, 0.0, 0.62, 392.0, 523.25, 0.55); // G4 up to C5
    addSweep(s, 0.5, 1.38, 523.25, 783.99, 0.6); // C5 up to G5
    fadeEnds(s, 0.01, 0.05);
    return s;
}

Signal typeSound()
{
    Signal s(sampleCount(66));
    std::uint32_t seed = 20240601u;
    const double clicks[] = {0.01, 0.14, 0.25, 0.42, 0.53};
    const double levels[] = {0.8, 0.65, 0.75, 0.6, 0.7};
    for (std::size_t k = 0; k < std::size(clicks); ++k) {
        addClick(s, clicks[k], levels[k], seed);
    }
    fadeEnds(s, 0.001, 0.02);
    return s;
}

void put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::string waveFile(const Signal& s)
{
    const auto dataSize = static_cast<std::uint32_t>(s.size());
    std::string out = "RIFF";
    put32(out, 4 + (8 + 16) + (8 + dataSize + (dataSize & 1)));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // channels
    put32(out, SampleRate);
    put32(out, SampleRate); // bytes per second
    put16(out, 1); // block align
    put16(out, 8); // bits per sample
    out += "data";
    put32(out, dataSize);
    for (double v : s) {
        const long level = std::lround(128 + 127 * std::clamp(v, -1.0, 1.0));
        out += static_cast<char>(std::clamp(level, 0L, 255L));
    }
    if (dataSize & 1) {
        out += '\x80'; // chunks are padded to an even length
    }
    return out;
}

struct Rgb {
    std::uint8_t r, g, b;
};

// The 16 x 15 toolbox picture: a small notification window with a title bar
// and a gradient body rising out of a taskbar, an arrow beside it.
std::string toolboxBitmap()
{
    constexpr int width = 16;
    constexpr int height = 15;
    const Rgb background{192, 192, 192};
    const Rgb taskbar{64, 80, 128};
    const Rgb frame{32, 32, 64};
    const Rgb title{0, 0, 160};
    const Rgb arrow{0, 128, 0};
    std::vector<Rgb> pixels(width * height, background); // rows from the top
    auto at = [&](int x, int y) -> Rgb& {
        return pixels[static_cast<std::size_t>(y * width + x)];
    };

    for (int x = 0; x < width; ++x) {
        at(x, 13) = taskbar;
        at(x, 14) = taskbar;
    }
    // Window at x 5..15, y 1..11: frame, title bar, body from blue to white.
    for (int y = 1; y <= 11; ++y) {
        for (int x = 5; x <= 15; ++x) {
            if (x == 5 || x == 15 || y == 1 || y == 11) {
                at(x, y) = frame;
            } else if (y <= 3) {
                at(x, y) = title;
            } else {
                const int step = y - 4; // 0..6
                at(x, y)
                    = Rgb{static_cast<std::uint8_t>(128 + step * 20), static_cast<std::uint8_t>(160 + step * 15), 255};
            }
        }
    }
    at(13, 2) = Rgb{255, 255, 255}; // close button in the title bar
    // Arrow pointing up at x 0..4, y 3..11.
    for (int y = 3; y <= 11; ++y) {
        at(2, y) = arrow;
    }
    for (int x = 1; x <= 3; ++x) {
        at(x, 4) = arrow;
    }
    for (int x = 0; x <= 4; ++x) {
        at(x, 5) = arrow;
    }

    const std::uint32_t rowBytes = width * 3; // already a multiple of 4
    const std::uint32_t imageSize = rowBytes * height;
    std::string out = "BM";
    put32(out, 14 + 40 + imageSize);
    put32(out, 0);
    put32(out, 14 + 40);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1); // planes
    put16(out, 24); // bits per pixel
    put32(out, 0); // no compression
    put32(out, imageSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) { // bottom row first
        for (int x = 0; x < width; ++x) {
            const Rgb p = at(x, y);
            out += static_cast<char>(p.b);
            out += static_cast<char>(p.g);
            out += static_cast<char>(p.r);
        }
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make-alert-sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-alert-sounds RESOURCE_FOLDER TYPE_WAV\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string type = waveFile(typeSound());
    const bool ok = writeFile(folder + "/alert-101.wav", waveFile(alertSound()))
        && writeFile(folder + "/email-102.wav", waveFile(emailSound()))
        && writeFile(folder + "/online-103.wav", waveFile(onlineSound())) && writeFile(folder + "/type-104.wav", type)
        && writeFile(argv[2], type) && writeFile(folder + "/toolbox-30000.bmp", toolboxBitmap());
    return ok ? 0 : 1;
}
