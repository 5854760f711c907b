#pragma once
// Measuring rendered sound in tests: the mixer rendered offline, levels, the strongest frequency and
// the energy near one frequency.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/mixer.hpp"

namespace support {

inline std::vector<float> render(kb::audio::Mixer& mixer, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kb::audio::kSampleRate));
    mixer.render(out.data(), static_cast<int>(out.size()));
    return out;
}

inline double rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = 0) {
    if (to == 0 || to > s.size()) to = s.size();
    double e = 0.0;
    for (std::size_t i = from; i < to; ++i) e += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(e / static_cast<double>(to - from)) : 0.0;
}

inline float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// The amplitude of the component at `hz` (a single-bin Fourier sum).
inline double amplitudeAt(const std::vector<float>& s, double hz) {
    double re = 0.0, im = 0.0;
    const double w = 2.0 * std::numbers::pi * hz / kb::audio::kSampleRate;
    for (std::size_t i = 0; i < s.size(); ++i) {
        re += s[i] * std::cos(w * static_cast<double>(i));
        im += s[i] * std::sin(w * static_cast<double>(i));
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(s.size());
}

// The strongest frequency between lo and hi, searched in steps of `step` Hz.
inline double strongestFrequency(const std::vector<float>& s, double lo, double hi, double step = 0.5) {
    double best = lo, bestAmp = -1.0;
    for (double f = lo; f <= hi; f += step)
        if (const double a = amplitudeAt(s, f); a > bestAmp) {
            bestAmp = a;
            best = f;
        }
    return best;
}

// Energy of the first difference over energy: grows as a sound gets brighter.
inline double brightness(const std::vector<float>& s) {
    double e = 0.0, d = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        e += static_cast<double>(s[i]) * s[i];
        d += static_cast<double>(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    return e > 0 ? d / e : 0.0;
}

}  // namespace support
