/*
 * Builds the object that holds a scene's sounds: single clips in the fields of SoundManager and
 * two looping tunes as separate child objects. Clip lengths come from the shared sound bank, with
 * a fallback given here for each. With `menuMusic` the tunes hang under a "BG" holder, otherwise
 * directly under the sound object.
 */
#include "scenes/sound_player.hpp"

#include <string>

#include "menus/sound_manager.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/audio.hpp"

namespace content {
namespace {

// A clip as sounds.json describes it; `length` stands when the file does not give one.
kb::ClipRef clip(const kb::audio::SoundBank& bank, const char* name, double length) {
    return kb::makeClip(name, bank.lengthOf(name, length));
}

}  // namespace

SoundManager* addSoundPlayer(kb::Engine& e, bool menuMusic) {
    auto* soundObject = e.createObject("SoundManager");
    soundObject->addComponent<kb::AudioSource>();
    auto* sound = soundObject->addComponent<SoundManager>();
    const auto bank = kb::audio::SoundBank::shared();
    sound->btnSoundClip = clip(*bank, "click", 0.15);
    sound->btnSoundClip2 = clip(*bank, "go", 0.5);
    sound->count = clip(*bank, "count", 0.05);
    sound->win = clip(*bank, "win", 2.0);
    sound->collision = clip(*bank, "collision", 0.4);
    sound->Horn = clip(*bank, "horn", 0.8);
    sound->busdoor = clip(*bank, "busdoor", 1.0);
    kb::GameObject* holder = soundObject;
    if (menuMusic) {
        holder = e.createObject("BG", soundObject);
        holder->setTag("BG");
    }
    for (int i = 1; i <= 2; ++i) {
        // One name serves both the object and its clip, so "MusicBG1" has to match the sound
        // bank's entry.
        const std::string name = "MusicBG" + std::to_string(i);
        auto* tune = e.createObject(name, holder);
        auto* src = tune->addComponent<kb::AudioSource>();
        src->clip = kb::makeClip(name, bank->lengthOf(name, 120.0));
        src->loop = true;
        src->bus = kb::AudioBus::Music;
        src->playOnAwake = true;
        // Left inactive despite playOnAwake, so a tune stays silent until its object is switched
        // on.
        tune->setActive(false);
        (i == 1 ? sound->MusicBG1 : sound->MusicBG2) = tune;
    }
    return sound;
}

}  // namespace content
