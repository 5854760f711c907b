/*
 * Mixes clips, tunes and a synthesised engine into one mono stream. The game's side turns play,
 * stop and engine character into commands on a ring; render drains the ring and alone touches the
 * voices, so they need no lock. The ring has one writer and one reader, so commands must not be
 * sent from several threads at once. Engine numbers and gains travel as atomics and are eased
 * block by block. Within a block the voices and engine add into bus buffers, which are scaled,
 * summed and passed through a limiter.
 */
#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kb::audio {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kInvRate = 1.0f / static_cast<float>(kSampleRate);
constexpr int kStopFadeSamples = kSampleRate / 200;  // 5 ms, so a stop does not click

float tri(float p) {
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}
float saw(float p) {
    return 2.0f * p - 1.0f;
}
// A parabola through a sine's shape: close enough for a tone, much cheaper than sin().
float sine(float p) {
    const float u = 2.0f * p - 1.0f;
    return -4.0f * u * (1.0f - std::fabs(u));
}
// Keeps a phase in 0..1, as the wave functions above need. Frequency must not be negative, since
// just the upper end is wrapped.
float advance(float phase, float frequency) {
    phase += frequency * kInvRate;
    return phase >= 1.0f ? phase - std::floor(phase) : phase;
}
float decayPerSample(float seconds) {
    return std::exp(-1.0f / (seconds * static_cast<float>(kSampleRate)));
}

// Each instrument's envelope: attack, decay towards the sustain level, release after the key.
struct Shape {
    // attack is the time of a straight rise; decay and release are time constants, not full
    // durations. A sustain of 0 lets a note die while still held.
    float attack, decay, sustain, release;
};
// Indexed by the Instrument value, so the rows must keep that enum's order.
constexpr Shape kShapes[] = {
    {0.010f, 0.35f, 0.55f, 0.08f},   // lead
    {0.003f, 0.18f, 0.00f, 0.05f},   // pluck
    {0.005f, 0.40f, 0.70f, 0.05f},   // bass
    {0.300f, 1.00f, 0.80f, 0.50f},   // pad
    {0.001f, 0.12f, 0.00f, 0.05f},   // kick
    {0.001f, 0.07f, 0.00f, 0.04f},   // snare
    {0.001f, 0.025f, 0.00f, 0.02f},  // hat
};
struct Coefficients {
    float attackStep[7], decay[7], release[7];
    Coefficients() {
        for (int i = 0; i < 7; ++i) {
            attackStep[i] = 1.0f / (kShapes[i].attack * static_cast<float>(kSampleRate));
            decay[i] = decayPerSample(kShapes[i].decay);
            release[i] = decayPerSample(kShapes[i].release);
        }
    }
};
// Built on first use. The constructor calls it so that the exponentials are done before render
// needs them.
const Coefficients& coefficients() {
    static const Coefficients c;
    return c;
}

float smooth(float now, float target, float rate) {
    // Snapping to the target ends the approach: renderEngine's silence check needs an exact 0,
    // which easing alone would take very long to reach. From 0 to 1 at rate 0.2 the steps are 0.2,
    // 0.36, 0.488.
    const float next = now + rate * (target - now);
    return std::fabs(target - next) < 1e-4f ? target : next;
}

}  // namespace

Mixer::Mixer() {
    for (auto& g : busGain_) g.store(1.0f);
    busNow_.fill(1.0f);
    (void)coefficients();
}

void Mixer::push(const Command& c) {
    // A full ring (the device has not pulled for a while) keeps the rest in order for later, so no
    // stop is ever lost and a loop left running.
    backlog_.push_back(c);
    flush();
}

void Mixer::flush() {
    std::size_t sent = 0;
    std::uint32_t head = head_.load(std::memory_order_relaxed);
    // head and tail count on past the ring's size; their unsigned difference is the number
    // waiting, so head 12 and tail 9 mean three. The acquire pairs with render's release, so a
    // slot is reused after render has finished with it.
    while (sent < backlog_.size() && head - tail_.load(std::memory_order_acquire) < ring_.size()) {
        ring_[head % ring_.size()] = backlog_[sent++];
        // Published after the slot is written, or render could read a half-written command.
        head_.store(++head, std::memory_order_release);
    }
    backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(sent));
}

void Mixer::play(const Samples* samples, AudioBus bus, float gain, float pitch, bool loop,
                 const void* source) {
    if (!samples || samples->empty()) return;
    Command c;
    c.kind = Command::Kind::Play;
    // Just the pointer is queued, so the samples must stay alive and unchanged while a voice may
    // play them; the same goes for a tune.
    c.samples = samples;
    c.bus = bus;
    c.gain = gain;
    // Pitch becomes the read step: 2 plays an octave up in half the time. The lower bound keeps a
    // voice moving forward.
    c.pitch = std::clamp(pitch, 0.25f, 4.0f);
    c.loop = loop;
    c.source = source;
    push(c);
}

void Mixer::playTune(const Tune* tune, AudioBus bus, float gain, bool loop, const void* source) {
    if (!tune || tune->lengthSamples == 0) return;
    Command c;
    c.kind = Command::Kind::PlayTune;
    c.tune = tune;
    c.bus = bus;
    c.gain = gain;
    c.loop = loop;
    c.source = source;
    push(c);
}

// Travels through the same queue as play, so a stop sent right after a play is applied after it
// and finds its voice.
void Mixer::stop(const void* source) {
    Command c;
    c.kind = Command::Kind::Stop;
    c.source = source;
    push(c);
}

// A character has several fields, so it goes through the queue, where render sees it whole.
void Mixer::setEngineCharacter(const EngineCharacter& character) {
    Command c;
    c.kind = Command::Kind::Character;
    c.character = character;
    push(c);
}

void Mixer::setEngine(bool running, float rpm, float load, float skid) {
    engineRpm_.store(std::clamp(rpm, 0.0f, 12000.0f));
    engineLoad_.store(std::clamp(load, 0.0f, 1.0f));
    engineSkid_.store(std::clamp(skid, 0.0f, 1.0f));
    // Stored last: once render reads the engine as running, the numbers set with it are there too.
    engineRunning_.store(running);
}

Mixer::Voice* Mixer::freeVoice() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (!v.active) return &v;
        if (!v.loop && (!oldest || v.started < oldest->started)) oldest = &v;
    }
    return oldest;  // the oldest one-off makes way; with every voice looping the new sound is dropped
}

void Mixer::apply(const Command& c) {
    switch (c.kind) {
        case Command::Kind::Stop:
            for (Voice& v : voices_)
                if (v.active && v.source == c.source) v.stopping = true;
            return;
        case Command::Kind::Character:
            engine_.character = c.character;
            return;
        case Command::Kind::Play:
        case Command::Kind::PlayTune:
            break;
    }
    // A source has one main (looping) sound: starting another replaces it.
    if (c.loop)
        for (Voice& v : voices_)
            if (v.active && v.loop && v.source == c.source) v.stopping = true;
    // The replaced loop keeps its voice while it fades, so the old and new sounds briefly hold one
    // each.
    Voice* v = freeVoice();
    if (!v) return;
    *v = Voice{};
    v->active = true;
    v->bus = c.bus;
    v->loop = c.loop;
    v->gain = c.gain;
    v->step = c.pitch;
    v->started = clock_++;
    v->samples = c.samples;
    v->tune = c.tune;
    v->source = c.source;
}

float Mixer::noise() {
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(static_cast<std::int32_t>(noise_)) * (1.0f / 2147483648.0f);
}

void Mixer::renderSamples(Voice& v, float* bus, int n) {
    const Samples& s = *v.samples;
    const double size = static_cast<double>(s.size());
    for (int i = 0; i < n; ++i) {
        if (v.position >= size) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            v.position -= size;
        }
        const auto k = static_cast<std::size_t>(v.position);
        // Linear interpolation: position 10.25 mixes three quarters of s[10] with a quarter of
        // s[11].
        const float frac = static_cast<float>(v.position - static_cast<double>(k));
        const float a = s[k];
        const float b = k + 1 < s.size() ? s[k + 1] : (v.loop ? s[0] : 0.0f);
        float g = v.gain;
        if (v.stopping) {
            v.fade -= 1.0f / kStopFadeSamples;
            if (v.fade <= 0.0f) {
                v.active = false;
                return;
            }
            g *= v.fade;
        }
        bus[i] += g * (a + frac * (b - a));
        v.position += v.step;
    }
}

void Mixer::renderTune(Voice& v, float* bus, int n) {
    const Coefficients& co = coefficients();
    const Tune& t = *v.tune;
    for (int i = 0; i < n; ++i) {
        // Notes must be sorted by start, since the scan stops at the first one not yet due. A
        // chord's notes start on the same sample.
        while (v.next < t.notes.size() && t.notes[v.next].start <= v.time) {
            const TuneNote* note = &t.notes[v.next++];
            int slot = v.ringingCount;
            if (slot == static_cast<int>(v.ringing.size())) {
                // Full: the quietest note gives way.
                slot = 0;
                for (int k = 1; k < v.ringingCount; ++k)
                    if (v.ringing[k].env * v.ringing[k].note->gain <
                        v.ringing[slot].env * v.ringing[slot].note->gain)
                        slot = k;
            } else {
                ++v.ringingCount;
            }
            v.ringing[slot] = Ringing{note};
        }
        float sum = 0.0f;
        // No step in the loop header: dropping a note moves the last one into slot k, which must
        // then be processed in its turn.
        for (int k = 0; k < v.ringingCount;) {
            Ringing& r = v.ringing[k];
            const TuneNote& note = *r.note;
            const int inst = static_cast<int>(note.instrument);
            if (!r.releasing && r.age >= note.length) r.releasing = true;
            if (r.releasing) {
                r.env *= co.release[inst];
            } else if (r.env < 1.0f && r.age < static_cast<std::uint32_t>(1.0f / co.attackStep[inst]) + 1u) {
                // The age limit ends the attack: env also sits below 1 during the decay and would
                // otherwise climb again. For the lead the rise takes about 441 samples.
                r.env = std::min(1.0f, r.env + co.attackStep[inst]);
            } else {
                const float sus = kShapes[inst].sustain;
                r.env = sus + (r.env - sus) * co.decay[inst];
            }
            float y = 0.0f;
            switch (note.instrument) {
                case Instrument::Lead:
                    r.filter += 0.35f * (0.75f * tri(r.phase) + 0.25f * saw(r.phase) - r.filter);
                    y = r.filter;
                    r.phase = advance(r.phase, note.frequency);
                    break;
                case Instrument::Pluck:
                    // The filter follows the envelope, from 0.54 at the peak down to 0.04, so a
                    // pluck starts bright and dulls as it fades.
                    r.filter += (0.04f + 0.5f * r.env) * (saw(r.phase) - r.filter);
                    y = r.filter;
                    r.phase = advance(r.phase, note.frequency);
                    break;
                case Instrument::Bass:
                    y = 0.7f * sine(r.phase) + 0.3f * tri(r.phase);
                    r.phase = advance(r.phase, note.frequency);
                    break;
                case Instrument::Pad:
                    y = 0.5f * (tri(r.phase) + tri(r.phase2));
                    r.phase = advance(r.phase, note.frequency);
                    // A slightly sharp second wave beats slowly against the first, 1.76 times a
                    // second at 440 Hz.
                    r.phase2 = advance(r.phase2, note.frequency * 1.004f);
                    break;
                case Instrument::Kick:
                    y = sine(r.phase);
                    // The pitch drops with the envelope, from 168 Hz at full level to 78 Hz at
                    // half, towards 48 Hz.
                    r.phase = advance(r.phase, 48.0f + 120.0f * r.env * r.env);
                    break;
                case Instrument::Snare:
                    y = 0.65f * noise() + 0.35f * tri(r.phase);
                    r.phase = advance(r.phase, 190.0f);
                    break;
                case Instrument::Hat: {
                    const float w = noise();
                    r.filter += 0.3f * (w - r.filter);
                    y = 0.6f * (w - r.filter);
                    break;
                }
            }
            sum += r.env * note.gain * y;
            ++r.age;
            if (r.releasing && r.env < 1e-4f) {
                v.ringing[k] = v.ringing[--v.ringingCount];
            } else {
                ++k;
            }
        }
        float g = 0.3f * v.gain;
        if (v.stopping) {
            v.fade -= 1.0f / kStopFadeSamples;
            if (v.fade <= 0.0f) {
                v.active = false;
                return;
            }
            g *= v.fade;
        }
        bus[i] += g * sum;
        // A one-off ends here even with notes still ringing, so lengthSamples has to cover their
        // tails. A loop rewinds but keeps its ringing notes, which carry over the join.
        if (++v.time >= t.lengthSamples) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            v.time = 0;
            v.next = 0;
        }
    }
}

void Mixer::renderEngine(float* bus, int n) {
    EngineVoice& e = engine_;
    const EngineCharacter& c = e.character;
    const bool running = engineRunning_.load();
    // Targets are eased per block, so a jump in the game's numbers does not click.
    e.rpm = running ? smooth(e.rpm, engineRpm_.load(), 0.08f) : e.rpm;
    // With the engine off, rpm holds its last value while load, skid and level run down, so the
    // sound fades without sliding in pitch.
    e.load = smooth(e.load, running ? engineLoad_.load() : 0.0f, 0.06f);
    e.skid = smooth(e.skid, running ? engineSkid_.load() : 0.0f, 0.15f);
    const float levelTarget = running ? c.gain * (0.45f + 0.55f * e.load) : 0.0f;
    if (e.level == 0.0f && levelTarget == 0.0f && e.skid == 0.0f) return;

    // Firings per second: in a four-stroke engine a cylinder fires once in two turns. Six
    // cylinders at 1200 rpm give 20 * 6 * 0.5 = 60 Hz.
    const float fundamental = e.rpm / 60.0f * c.cylinders * 0.5f;
    const float cutoff = std::min(8000.0f, c.cutoffHz * (1.0f + c.loadCutoff * e.load) *
                                               (0.7f + 0.3f * std::min(e.rpm / 2000.0f, 3.0f)));
    const float a = 1.0f - std::exp(-kTau * cutoff * kInvRate);
    const float levelStep = (levelTarget - e.level) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        e.level += levelStep;
        const float burst = (1.0f - e.phase) * (1.0f - e.phase) * (1.0f - e.phase);
        // Spreads one cycle over two firings, 0 to 0.5 then 0.5 to 1, so lope adds a tone at half
        // the firing rate.
        const float half = e.phase * 0.5f + (e.odd ? 0.5f : 0.0f);
        float x = (1.0f - c.lope) * saw(e.phase) + c.lope * sine(half) +
                  c.rumble * (0.4f + e.load) * noise() * burst * 2.0f;
        e.lp1 += a * (x - e.lp1);
        e.lp2 += a * (e.lp1 - e.lp2);
        float out = e.lp2 * e.level;
        const float before = e.phase;
        e.phase = advance(e.phase, fundamental);
        if (e.phase < before) e.odd = !e.odd;
        if (e.skid > 0.0f) {
            const float w = noise();
            e.skidLp += 0.25f * (w - e.skidLp);
            e.skidHp += 0.03f * (e.skidLp - e.skidHp);
            e.squeal = advance(e.squeal, 1050.0f + 60.0f * w);
            out += e.skid * (0.9f * (e.skidLp - e.skidHp) + 0.2f * sine(e.squeal));
        }
        bus[i] += out;
    }
    // Rounding in the ramp can leave a trace of level, which would keep the early return above
    // from being taken.
    if (levelTarget == 0.0f && std::fabs(e.level) < 1e-4f) e.level = 0.0f;
}

void Mixer::render(float* out, int frames) {
    for (std::uint32_t tail = tail_.load(std::memory_order_relaxed);
         tail != head_.load(std::memory_order_acquire); ++tail) {
        apply(ring_[tail % ring_.size()]);
        // Given back after apply has copied what it needs, since push may then overwrite the slot.
        tail_.store(tail + 1, std::memory_order_release);
    }
    // The first call jumps to the gains set beforehand; easing from the starting values would let
    // a muted game be heard briefly.
    if (!started_) {
        started_ = true;
        masterNow_ = std::clamp(master_.load(), 0.0f, 1.0f);
        for (int b = 0; b < kAudioBusCount; ++b) busNow_[b] = std::clamp(busGain_[b].load(), 0.0f, 2.0f);
    }
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        for (auto& b : busBuffer_) std::fill(b.begin(), b.begin() + n, 0.0f);
        for (Voice& v : voices_) {
            if (!v.active) continue;
            float* bus = busBuffer_[static_cast<int>(v.bus)].data();
            if (v.tune) {
                renderTune(v, bus, n);
            } else {
                renderSamples(v, bus, n);
            }
        }
        renderEngine(busBuffer_[static_cast<int>(AudioBus::Engine)].data(), n);

        masterNow_ = smooth(masterNow_, std::clamp(master_.load(), 0.0f, 1.0f), 0.2f);
        duckNow_ = smooth(duckNow_, ducked_.load() ? 0.25f : 1.0f, 0.05f);
        float gains[kAudioBusCount];
        for (int b = 0; b < kAudioBusCount; ++b) {
            busNow_[b] = smooth(busNow_[b], std::clamp(busGain_[b].load(), 0.0f, 2.0f), 0.2f);
            gains[b] = busNow_[b] * masterNow_;
        }
        gains[static_cast<int>(AudioBus::Music)] *= duckNow_;

        constexpr float kRelease = 1.0f / (0.15f * static_cast<float>(kSampleRate));
        for (int i = 0; i < n; ++i) {
            float x = 0.0f;
            for (int b = 0; b < kAudioBusCount; ++b) x += gains[b] * busBuffer_[b][i];
            // An infinity or NaN would otherwise reach the limiter and could spoil later samples
            // too.
            if (!std::isfinite(x)) x = 0.0f;
            // Instant attack, slow release: loud moments are turned down, never clipped.
            if (std::fabs(x) * limiter_ > kCeiling) limiter_ = kCeiling * 0.9999f / std::fabs(x);
            // With limiter_ at 1 and x = 2, the line above sets it to just under half of kCeiling,
            // so the output lands slightly below the ceiling despite rounding.
            out[i] = x * limiter_;
            // Climbs back towards 1 with a time constant of 0.15 s, 6615 samples.
            limiter_ += (1.0f - limiter_) * kRelease;
        }
        out += n;
        frames -= n;
    }
    int count = 0;
    for (const Voice& v : voices_) count += v.active && !v.stopping;
    voiceCount_.store(count);
}

}  // namespace kb::audio
