/*
 * Sends sounds to one process-wide output, which may be absent, and judges from the clock whether
 * a source is still playing. Each source notes its history and end time before looking for an
 * output, so muting or having none changes neither.
 */
#include "platform/media/audio.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace kb {
namespace {
std::shared_ptr<AudioOutput>& output() {
    static std::shared_ptr<AudioOutput> out;
    return out;
}
float& masterVolume() {
    static float v = 1.0f;
    return v;
}
bool& ducked() {
    static bool d = false;
    return d;
}
double now() {
    // Real time keeps running at time scale 0, so a paused game's sounds still count as ending.
    return Engine::exists() ? engine().time().realtimeSinceStartup() : 0.0;
}
}  // namespace

std::shared_ptr<AudioOutput> installAudioOutput(std::shared_ptr<AudioOutput> out) {
    // After the swap, out holds the previous output for the caller; passing null leaves none
    // installed.
    std::swap(output(), out);
    return out;
}

float AudioListener::volume() {
    return masterVolume();
}
void AudioListener::setVolume(float v) {
    masterVolume() = std::clamp(v, 0.0f, 1.0f);
}

bool AudioListener::musicDucked() {
    return ducked();
}
void AudioListener::setMusicDucked(bool d) {
    ducked() = d;
}

void sendEngineSound(const EngineSound& engine) {
    if (auto& out = output()) out->setEngine(engine);
}

void AudioSource::play() {
    if (!isActiveAndEnabled() || !clip) return;
    history_.push_back({clip->name, 1.0f, false});
    looping_ = loop;
    playingUntil_ = now() + clip->length;
    if (auto& out = output(); out && !mute) out->play(*clip, volume, loop, this, bus);
}

void AudioSource::stop() {
    // The clock never reads below 0, so -1 counts as already over.
    playingUntil_ = -1.0;
    looping_ = false;
    if (auto& out = output()) out->stop(this);
}

void AudioSource::playOneShot(const ClipRef& oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    history_.push_back({oneShot->name, volumeScale, true});
    // A one-shot only extends the end time: at 3.0 s, a 1 s clip leaves an end of 5.0 alone,
    // whereas play() overwrites it.
    playingUntil_ = std::max(playingUntil_, now() + oneShot->length);
    if (auto& out = output(); out && !mute) out->play(*oneShot, volume * volumeScale, false, this, bus);
}

bool AudioSource::isPlaying() const {
    if (!isActiveAndEnabled()) return false;
    return looping_ || now() < playingUntil_;
}

void AudioSource::onEnabled() {
    if (playOnAwake) play();
}

void AudioSource::onDisabled() {
    stop();
}

}  // namespace kb
