/*
 * Switches on one of two background tunes at random and plays the effects as one-shots through a
 * single AudioSource on this object. Clicks, door, go and count sounds play regardless; win,
 * collision and horn play only when that source is idle.
 */
#include "menus/sound_manager.hpp"

#include "platform/core/random.hpp"

void SoundManager::onStarted() {
    kb::Ref<kb::GameObject>& music = kb::Random::range(0, 2) == 0 ? MusicBG1 : MusicBG2;
    music->setActive(true);
    btnSoundSource = gameObject().getComponent<kb::AudioSource>();
}

kb::AudioSource& SoundManager::source() {
    // A component that starts before this one may already ask for an effect.
    if (!btnSoundSource) btnSoundSource = gameObject().getComponent<kb::AudioSource>();
    return btnSoundSource.required();
}

void SoundManager::playAlways(const kb::ClipRef& clip, float volumeScale) {
    source().playOneShot(clip, volumeScale);
}

// The source is shared, so any effect still sounding, even a button click, makes this one drop
// out; it is not queued for later.
void SoundManager::playIfQuiet(const kb::ClipRef& clip, float volumeScale) {
    kb::AudioSource& s = source();
    if (s.isPlaying()) return;
    s.playOneShot(clip, volumeScale);
}

void SoundManager::btnClickSound() {
    playAlways(btnSoundClip, 1.0f);
}
void SoundManager::btnbusDoor() {
    playAlways(busdoor, 1.0f);
}
void SoundManager::btnGOSound() {
    playAlways(btnSoundClip2, 1.0f);
}
void SoundManager::btnCount() {
    playAlways(count, 0.7f);
}
void SoundManager::btnwin() {
    playIfQuiet(win, 0.7f);
}
void SoundManager::btnCollision() {
    playIfQuiet(collision, 1.0f);
}
void SoundManager::btnHorn() {
    playIfQuiet(Horn, 1.0f);
}

// Walks down through the children and disables only the audio sources; the objects themselves stay
// active.
void disableMusicSources(kb::GameObject& music) {
    for (kb::AudioSource* source : music.getComponents<kb::AudioSource>()) source->setEnabled(false);
    for (kb::GameObject* tune : music.children()) disableMusicSources(*tune);
}
