#include "scenes/sound_player.hpp"

#include <string>

#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/audio.hpp"

namespace content {

SoundManager* addSoundPlayer(kb::Engine& e, bool menuMusic) {
    auto* soundObject = e.createObject("SoundManager");
    soundObject->addComponent<kb::AudioSource>();
    auto* sound = soundObject->addComponent<SoundManager>();
    sound->btnSoundClip = kb::makeClip("click", 0.15);
    sound->btnSoundClip2 = kb::makeClip("go", 0.5);
    sound->count = kb::makeClip("count", 0.05);
    sound->win = kb::makeClip("win", 2.0);
    sound->collision = kb::makeClip("collision", 0.4);
    sound->Horn = kb::makeClip("horn", 0.8);
    sound->busdoor = kb::makeClip("busdoor", 1.0);
    kb::GameObject* holder = soundObject;
    if (menuMusic) {
        holder = e.createObject("BG", soundObject);
        holder->setTag("BG");
    }
    for (int i = 1; i <= 2; ++i) {
        auto* tune = e.createObject("MusicBG" + std::to_string(i), holder);
        auto* src = tune->addComponent<kb::AudioSource>();
        src->clip = kb::makeClip("music" + std::to_string(i), 120.0);
        src->loop = true;
        src->playOnAwake = true;
        tune->setActive(false);
        (i == 1 ? sound->MusicBG1 : sound->MusicBG2) = tune;
    }
    return sound;
}

}  // namespace content
