#include "platform/audio/audio_synth.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kb::render {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

std::uint32_t hashName(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Deterministic noise, so a clip sounds the same every run.
struct Noise {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

enum class Wave { Sine, Triangle, Square, Saw };

double wave(Wave w, double phase) {
    const double t = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTau * t);
        case Wave::Triangle:
            return 4.0 * std::abs(t - 0.5) - 1.0;
        case Wave::Square:
            return t < 0.5 ? 0.6 : -0.6;  // quieter: squares sound louder
        case Wave::Saw:
            return 0.7 * (2.0 * t - 1.0);
    }
    return 0.0;
}

// A pentatonic scale keeps any pick of notes pleasant together.
double note(int step) {
    static constexpr int kPenta[] = {0, 2, 4, 7, 9};
    const int octave = step / 5;
    const int semis = 12 * octave + kPenta[step % 5];
    return 220.0 * std::pow(2.0, semis / 12.0);
}

bool has(std::string_view name, std::string_view word) {
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    return std::search(name.begin(), name.end(), word.begin(), word.end(), [&](char a, char b) {
               return lower(static_cast<unsigned char>(a)) == b;
           }) != name.end();
}

// Attack-decay envelope over n samples, with a short fade at both ends against clicks.
float envelope(std::size_t i, std::size_t n, double attack, double decayPower) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double a = std::min(1.0, t / std::max(attack, 1e-4));
    const double d = std::pow(1.0 - t, decayPower);
    const double edge = std::min(1.0, static_cast<double>(n - i) / 64.0);
    return static_cast<float>(a * d * edge);
}

std::vector<float> musicLoop(std::uint32_t h) {
    // Eight notes of a quarter second each, with a bass note under every second one.
    const std::size_t noteLen = kSampleRate / 4;
    std::vector<float> out(noteLen * 8, 0.0f);
    for (int k = 0; k < 8; ++k) {
        const int step = static_cast<int>((h >> (k * 3)) % 10);
        const double f = note(step + 5);
        const double bass = note(static_cast<int>((h >> (k / 2 * 5)) % 5)) / 2.0;
        for (std::size_t i = 0; i < noteLen; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double v = 0.5 * wave(Wave::Triangle, f * t) * envelope(i, noteLen, 0.02, 1.5);
            if (k % 2 == 0) v += 0.35 * wave(Wave::Sine, bass * t) * envelope(i, noteLen, 0.05, 0.7);
            out[static_cast<std::size_t>(k) * noteLen + i] = static_cast<float>(0.3 * v);
        }
    }
    return out;
}

}  // namespace

std::vector<float> synthesizeClip(std::string_view name, double lengthSeconds, bool loop) {
    const std::uint32_t h = hashName(name);
    if (loop && (has(name, "music") || has(name, "bg"))) return musicLoop(h);

    const double seconds = loop ? 1.0 : std::clamp(lengthSeconds, 0.005, 2.0);
    const auto n = static_cast<std::size_t>(seconds * kSampleRate);
    std::vector<float> out(n, 0.0f);
    Noise noise{h | 1u};

    if (has(name, "horn")) {
        // Two detuned squares a third apart, held: a bus horn.
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double v = wave(Wave::Square, 311.0 * t) + wave(Wave::Square, 392.0 * t);
            out[i] = static_cast<float>(0.35 * v * envelope(i, n, 0.02, 0.15));
        }
        return out;
    }
    if (has(name, "collision") || has(name, "crash") || has(name, "hit")) {
        // Low-passed noise with a heavy decay: a thud.
        float low = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            low += 0.08f * (noise.next() - low);
            out[i] = 2.5f * low * envelope(i, n, 0.002, 3.0);
        }
        return out;
    }

    // Everything else: a tone whose wave, pitch and sweep come from the name.
    const auto w = static_cast<Wave>(h % 4);
    // A loop lasts one second, so a whole number of hertz and no sweep make it seamless.
    const double f0 = loop ? std::round(note(static_cast<int>((h >> 4) % 12) + 3))
                           : note(static_cast<int>((h >> 4) % 12) + 3);
    const double sweep = (loop || (h >> 10) % 3 == 0) ? 0.0 : (((h >> 12) & 1u) ? 1.0 : -0.5);  // octaves
    const double noiseMix = ((h >> 14) % 4 == 0) ? 0.3 : 0.0;
    const bool chirps = !loop && (has(name, "win") || has(name, "coin") || has(name, "cash"));
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        double f = f0 * std::pow(2.0, sweep * t);
        if (chirps) f = f0 * std::pow(2.0, std::floor(t * 4.0) * 4.0 / 12.0);  // rising major arpeggio
        phase += f / kSampleRate;
        double v = (1.0 - noiseMix) * wave(w, phase) + noiseMix * noise.next();
        out[i] = static_cast<float>(0.5 * v * (loop ? 1.0f : envelope(i, n, 0.01, 1.2)));
    }
    return out;
}

}  // namespace kb::render
