/*
 * Shows the stored control type and the music and sound switches as button sprites, and applies
 * the two switches. Starting brings the sprites, the music object and the listener volume into
 * line with the store. After that each click writes its new value and updates what depends on it.
 */
#include "menus/settings.hpp"

#include "platform/media/audio.hpp"
#include "state/game_data.hpp"
#include "state/store_keys.hpp"

namespace {

// An object without an Image is skipped, so the setting still takes effect without a picture.
void show(const kb::Ref<kb::GameObject>& object, const kb::SpriteRef& sprite) {
    if (kb::Image* image = object->getComponent<kb::Image>()) image->sprite = sprite;
}

void show(const kb::Ref<kb::Button>& button, const kb::SpriteRef& sprite) {
    if (kb::Image* image = button->gameObject().getComponent<kb::Image>()) image->sprite = sprite;
}

}  // namespace

// Only a stored 1 counts as on here. The toggles below write just 0 and 1, for which this test and
// their test against 0 agree.
void ControllSelection::onStarted() {
    showControl();
    GameData& data = GameData::Instance();
    if (data.GetMusic() == 1) {
        show(musicOnOff, musicOnSprite);
        music->setActive(true);
    } else {
        music->setActive(false);
        show(musicOnOff, musicOffSprite);
    }
    if (data.GetSound() == 1) {
        kb::AudioListener::setVolume(1.0f);
        show(soundOnOff, soundOnSprite);
    } else {
        kb::AudioListener::setVolume(0.0f);
        show(soundOnOff, soundOffSprite);
    }
}

// Reads the stored value rather than taking an argument. Each known case sets all three sprites,
// so the previous choice is always cleared: 1 enables the arrow and disables wheel and tilt.
void ControllSelection::showControl() {
    switch (keys::read(keys::controlType)) {
        case 0:
            show(wheel, wheelSpriteEnalbe);
            show(arrow, arrowSpriteDisable);
            show(tilt, tiltSpriteDisable);
            break;
        case 1:
            show(wheel, wheelSpriteDisable);
            show(arrow, arrowSpriteEnalbe);
            show(tilt, tiltSpriteDisable);
            break;
        case 2:
            show(wheel, wheelSpriteDisable);
            show(arrow, arrowSpriteDisable);
            show(tilt, tiltSpriteEnalbe);
            break;
        default:
            break;  // an unknown value leaves the buttons as they are
    }
}

// The write has to come first, because showControl reads the key back.
void ControllSelection::SelectControl(int id) {
    keys::write(keys::controlType, id);
    showControl();
}

void ControllSelection::gameMusic() {
    GameData& data = GameData::Instance();
    if (data.GetMusic() != 0) {
        show(musicOnOff, musicOffSprite);
        data.SetMusic(0);
        music->setActive(false);
    } else {
        music->setActive(true);
        data.SetMusic(1);
        show(musicOnOff, musicOnSprite);
    }
}

// Sound off only sets the listener's volume to 0; no source is stopped and the music flag stays as
// it was.
void ControllSelection::gameSound() {
    GameData& data = GameData::Instance();
    if (data.GetSound() != 0) {
        show(soundOnOff, soundOffSprite);
        data.SetSound(0);
        kb::AudioListener::setVolume(0.0f);
    } else {
        data.SetSound(1);
        kb::AudioListener::setVolume(1.0f);
        show(soundOnOff, soundOnSprite);
    }
}
