/*
 * Turns a clip's name into samples: an exact name picks a recipe, a one-off whose name merely
 * contains "collision" gets a thud, and the rest get a tone drawn from the name's hash. Most
 * recipes hand a per-sample function to render, which calls it in time order, clamps the result
 * and fades the tail. Those functions keep noise and filter state from one sample to the next, so
 * the order of calls is part of the sound. The street beds then pass through seamless, which
 * shortens them to hide the join.
 */
#include "platform/audio/clip_synth.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "platform/audio/mixer.hpp"

namespace kb::audio {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kRate = kSampleRate;

std::uint32_t hashName(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Deterministic noise, so a clip sounds the same every run.
struct Noise {
    // Must not start at zero: the shifts would keep it zero and next() would return -1 for good.
    std::uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A one-pole low-pass; `hz` its corner.
struct LowPass {
    // a is the share of the gap to the input closed per sample, y the output so far. A 180 Hz
    // corner gives about 0.025, a 2500 Hz corner about 0.30.
    double a = 0.0, y = 0.0;
    explicit LowPass(double hz) : a(1.0 - std::exp(-kTau * hz / kRate)) {}
    double operator()(double x) { return y += a * (x - y); }
    void corner(double hz) { a = 1.0 - std::exp(-kTau * hz / kRate); }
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

// Five steps make an octave above 220 Hz: step 7 is one octave plus 4 semitones, 16 in all, or
// about 554 Hz. A negative step would index before the table.
double note(int step) {
    static constexpr int kPenta[] = {0, 2, 4, 7, 9};
    const int octave = step / 5;
    const int semis = 12 * octave + kPenta[step % 5];
    return 220.0 * std::pow(2.0, semis / 12.0);
}

// Attack-decay envelope at t (0..1 of the clip), with a short fade at both ends against clicks.
double envelope(std::size_t i, std::size_t n, double attack, double decayPower) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double a = std::min(1.0, t / std::max(attack, 1e-4));
    const double d = std::pow(1.0 - t, decayPower);
    const double edge = std::min(1.0, static_cast<double>(n - i) / 64.0);
    return a * d * edge;
}

// Calls f once per sample in rising order, which the stateful recipes need. At least one sample is
// made, even for a length that rounds down to none.
std::vector<float> render(double seconds, const std::function<double(double t, std::size_t i)>& f) {
    const auto n = std::max<std::size_t>(1, static_cast<std::size_t>(seconds * kRate));
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(std::clamp(f(i / kRate, i), -1.0, 1.0));
    // Fade the last 3 ms so no clip ends on a step.
    const std::size_t edge = std::min<std::size_t>(n, 132);
    for (std::size_t k = 0; k < edge; ++k) out[n - 1 - k] *= static_cast<float>(k) / static_cast<float>(edge);
    return out;
}

// A loop made seamless: its last half second fades into its first.
std::vector<float> seamless(std::vector<float> s) {
    const std::size_t x = std::min<std::size_t>(s.size() / 4, kSampleRate / 2);
    const std::size_t keep = s.size() - x;
    for (std::size_t k = 0; k < x; ++k) {
        const float w = static_cast<float>(k) / static_cast<float>(x);
        // At k = 0 this is s[keep], the sample that followed s[keep - 1] in the original, so the
        // wrap continues the sound. render's end fade lands where the tail's weight is already
        // near 0. A 14 s bed becomes 13.5 s.
        s[k] = s[k] * w + s[keep + k] * (1.0f - w);
    }
    s.resize(keep);
    return s;
}

// Air let out of a valve: high-passed noise with a sharp attack.
std::vector<float> hiss(double seconds, double decay, double corner, std::uint32_t seed) {
    Noise n{seed};
    LowPass lp(corner);
    // Noise and filter are captured by reference, so their state carries across samples. Taking
    // the low-passed part away leaves the highs.
    return render(seconds, [&](double t, std::size_t) {
        const double w = n.next();
        const double high = w - lp(w);
        const double env = std::min(1.0, t / 0.015) * std::exp(-t / decay);
        return 0.7 * high * env;
    });
}

std::vector<float> airBrake() {
    // The valve's "pssht": a loud burst settling into a long sigh.
    auto s = hiss(1.2, 0.35, 1800.0, 11u);
    // Has to be as long as s, since the loop below indexes both; the different seed keeps the two
    // noises from being copies.
    auto tail = hiss(1.2, 0.9, 3500.0, 12u);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.8f * s[i] + 0.25f * tail[i];
    return s;
}

std::vector<float> door(double seconds) {
    // Pneumatic door: a hiss, the leaves rumbling along their rail, a thunk at the end of travel.
    Noise n{21u};
    LowPass rail(180.0), air(2500.0);
    const double travel = seconds * 0.75;
    return render(seconds, [&](double t, std::size_t) {
        const double w = n.next();
        double v = 0.35 * (w - air(w)) * std::exp(-t / 0.25);
        // Half a sine cycle over the travel: the rumble rises from 0 and is back at 0 as the thunk
        // takes over. A 2 s door travels for 1.5 s.
        if (t < travel) v += 1.6 * rail(w) * std::sin(std::numbers::pi * t / travel);
        if (t >= travel) {
            const double u = t - travel;
            v += 0.7 * std::sin(kTau * 85.0 * u) * std::exp(-u / 0.05) + 0.3 * w * std::exp(-u / 0.01);
        }
        return v;
    });
}

std::vector<float> thud(double seconds, std::uint32_t seed) {
    // A heavy body hit: a falling low tone with a crunch of noise.
    Noise n{seed};
    LowPass lp(600.0);
    double phase = 0.0;
    return render(seconds, [&](double t, std::size_t) {
        // The pitch falls from 125 Hz towards 55 Hz, so phase is summed step by step; multiplying
        // t by the current pitch would distort the sweep.
        phase += (55.0 + 70.0 * std::exp(-t / 0.04)) / kRate;
        const double body = std::sin(kTau * phase) * std::exp(-t / 0.12);
        const double crunch = lp(n.next()) * 2.5 * std::exp(-t / 0.05);
        return 0.8 * body + 0.5 * crunch;
    });
}

std::vector<float> beeper() {
    // A reversing alarm: one second, half of it a 1 kHz beep.
    return render(1.0, [](double t, std::size_t) {
        if (t >= 0.5) return 0.0;
        const double edge = std::min({1.0, t / 0.005, (0.5 - t) / 0.005});
        return 0.5 * edge * (std::sin(kTau * 1000.0 * t) + 0.2 * std::sin(kTau * 3000.0 * t));
    });
}

std::vector<float> indicator() {
    // The relay's tick and tock, 85 times a minute.
    constexpr double kPeriod = 60.0 / 85.0;
    Noise n{31u};
    return render(kPeriod, [&](double t, std::size_t) {
        // u restarts at 0 for each half period, about 0.353 s, so tick and tock share one envelope
        // and differ in pitch.
        const double u = t < kPeriod / 2 ? t : t - kPeriod / 2;
        const double f = t < kPeriod / 2 ? 2400.0 : 1900.0;
        return 0.45 * std::min(1.0, u / 0.0005) * std::exp(-u / 0.006) *
               (std::sin(kTau * f * u) + 0.5 * n.next());
    });
}

std::vector<float> gearClunk() {
    Noise n{41u};
    LowPass lp(400.0);
    return render(0.18, [&](double t, std::size_t) {
        return std::exp(-t / 0.03) * (0.6 * lp(n.next()) * 3.0 + 0.4 * std::sin(kTau * 140.0 * t));
    });
}

std::vector<float> chime(std::initializer_list<double> notes, double each, double seconds) {
    return render(seconds, [&](double t, std::size_t) {
        double v = 0.0;
        int k = 0;
        for (double f : notes) {
            // Note k enters at k * each while earlier ones ring on. Starts never fall through the
            // list, so the first note not yet due ends the search. In "win" the fifth enters at
            // 0.64 s and is lost if the clip is shorter.
            const double u = t - each * k++;
            if (u < 0.0) break;
            v += std::exp(-u / 0.35) * (std::sin(kTau * f * u) + 0.25 * std::sin(kTau * 2.0 * f * u));
        }
        return 0.3 * v * std::min(1.0, t / 0.004);
    });
}

// The street beds: long loops whose texture hides the seam.
std::vector<float> dayTraffic() {
    Noise n{51u};
    LowPass rumble(90.0), car(700.0), far(250.0);
    return seamless(render(14.0, [&](double t, std::size_t) {
        const double w = n.next();
        double v = 0.9 * rumble(w) * 4.0;
        // Cars passing: swells of road noise, a few seconds each, at uneven times.
        double pass = 0.0;
        for (double at : {1.2, 3.9, 5.1, 8.4, 10.8, 12.6}) {
            const double u = (t - at) / 1.1;
            pass += std::exp(-u * u);
        }
        // Passes overlap: halfway between the cars at 3.9 and 5.1 s the sum is about 1.49. The cap
        // holds the corner at 1000 Hz, while the loudness below uses the full sum.
        car.corner(500.0 + 500.0 * std::min(pass, 1.0));
        v += 0.5 * pass * car(w);
        v += 0.3 * far(n.next());
        // A distant horn.
        if (t > 6.6 && t < 7.0)
            v += 0.05 * std::sin(kTau * 415.0 * t) * std::sin(std::numbers::pi * (t - 6.6) / 0.4);
        return v;
    }));
}

std::vector<float> nightStreet() {
    Noise n{61u};
    LowPass hum(60.0);
    return seamless(render(10.0, [&](double t, std::size_t) {
        double v = 0.6 * hum(n.next()) * 5.0;
        // Crickets: bursts of four chirps, each burst a little apart.
        for (double at : {0.5, 2.3, 3.1, 5.6, 7.2, 8.9}) {
            const double u = t - at;
            if (u < 0.0 || u > 0.32) continue;
            // A 0.32 s burst is four slots of 0.08 s, each sounding for its first half. In the
            // burst at 2.3 s, t = 2.40 gives u = 0.10 and chirp = 0.02, the loudest point of the
            // second chirp.
            const double chirp = std::fmod(u, 0.08);
            if (chirp < 0.04)
                v += 0.06 * std::sin(kTau * 4600.0 * u) * std::sin(std::numbers::pi * chirp / 0.04);
        }
        // The folded bed lasts 9.5 s, exactly 950 cycles of this hum, so it meets itself in phase.
        v += 0.015 * std::sin(kTau * 100.0 * t);  // street lamps
        return v;
    }));
}

std::vector<float> autumnWind() {
    Noise n{71u};
    LowPass wind(300.0), rustle(3000.0);
    return seamless(render(12.0, [&](double t, std::size_t) {
        // Stays within 0.10 to 1.00, which moves the corner between 260 and 800 Hz: stronger gusts
        // are both louder and brighter.
        const double gust = 0.55 + 0.45 * std::sin(kTau * t / 6.0) * std::sin(kTau * t / 2.7 + 1.0);
        wind.corner(200.0 + 600.0 * gust);
        const double w = n.next();
        double v = 1.6 * gust * wind(w);
        const double r = w - rustle(w);
        v += 0.12 * r * std::max(0.0, std::sin(kTau * t / 1.3)) * gust;  // leaves
        return v;
    }));
}

std::vector<float> snowQuiet() {
    Noise n{81u};
    LowPass soft(140.0);
    return seamless(render(10.0, [&](double t, std::size_t) {
        const double swell = 0.6 + 0.4 * std::sin(kTau * t / 5.0);
        return 1.2 * swell * soft(n.next());
    }));
}

bool has(std::string_view name, std::string_view word) {
    // Only the name is lower-cased, so word must be given in lower case. The cast is there because
    // tolower expects an unsigned char's range.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(name.begin(), name.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == b; }) != name.end();
}

std::vector<float> fallback(std::string_view name, double seconds, bool loop) {
    const std::uint32_t h = hashName(name);
    const auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(n, 0.0f);
    Noise noise{h | 1u};
    const auto w = static_cast<Wave>(h % 4);
    // A loop lasts one second, so a whole number of hertz and no sweep make it seamless.
    const double f0 = loop ? std::round(note(static_cast<int>((h >> 4) % 12) + 3))
                           : note(static_cast<int>((h >> 4) % 12) + 3);
    const double sweep = (loop || (h >> 10) % 3 == 0) ? 0.0 : (((h >> 12) & 1u) ? 1.0 : -0.5);  // octaves
    const double noiseMix = ((h >> 14) % 4 == 0) ? 0.3 : 0.0;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        // sweep spans the whole clip: -0.5 takes 440 Hz down to about 311 Hz. Summing phase keeps
        // the wave continuous while the pitch moves.
        phase += f0 * std::pow(2.0, sweep * t) / kRate;
        const double v = (1.0 - noiseMix) * wave(w, phase) + noiseMix * noise.next();
        // Loops skip the envelope, whose fade would be heard as a dip at each repeat.
        out[i] = static_cast<float>(0.5 * v * (loop ? 1.0 : envelope(i, n, 0.01, 1.2)));
    }
    return out;
}

}  // namespace

std::vector<float> synthesizeClip(std::string_view name, double lengthSeconds, bool loop) {
    // Recipes with a length of their own, such as airBrake and the beds, ignore this.
    const double seconds = loop ? 1.0 : std::clamp(lengthSeconds, 0.005, 4.0);
    if (name == "click") return chime({2093.0}, 0.0, std::min(seconds, 0.15));
    if (name == "go") return chime({659.3, 987.8}, 0.12, seconds);
    if (name == "count") return chime({3136.0}, 0.0, seconds);
    if (name == "win") return chime({523.3, 659.3, 784.0, 1046.5, 1318.5}, 0.16, seconds);
    if (name == "horn") {
        return render(seconds, [&](double t, std::size_t i) {
            const double v = wave(Wave::Square, 311.0 * t) + wave(Wave::Square, 392.0 * t);
            // The count has to match render's own; a smaller one would let i pass n and break the
            // envelope.
            return 0.35 * v * envelope(i, static_cast<std::size_t>(seconds * kRate), 0.02, 0.15);
        });
    }
    if (name == "collision") return thud(seconds, 3u);
    if (name == "impact") return thud(seconds, 5u);
    if (name == "busdoor") return door(seconds);
    if (name == "airbrake") return airBrake();
    if (name == "airrelease") return hiss(std::min(seconds, 0.6), 0.12, 2500.0, 13u);
    if (name == "gear") return gearClunk();
    if (name == "beeper") return beeper();
    if (name == "indicator") return indicator();
    if (name == "ambience-day-traffic") return dayTraffic();
    if (name == "ambience-night") return nightStreet();
    if (name == "ambience-autumn-wind") return autumnWind();
    if (name == "ambience-snow-quiet") return snowQuiet();
    // Comes after the exact names, so it catches variants; seeding from the name's hash varies the
    // crunch.
    if (!loop && has(name, "collision")) return thud(seconds, hashName(name));
    return fallback(name, seconds, loop);
}

}  // namespace kb::audio
