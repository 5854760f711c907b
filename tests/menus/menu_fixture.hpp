#pragma once
// Small menu scenes for the progression panels: a sound player, and builders for a level selection,
// a store and a garage with just the objects their components touch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/garage.hpp"
#include "menus/level_selection.hpp"
#include "menus/sound_manager.hpp"
#include "menus/store.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/audio.hpp"
#include "platform/store/memory_prefs.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"

namespace progression {

inline constexpr double kFrame = 1.0 / 64.0;

struct LevelPanel {
    kb::GameObject* root = nullptr;
    LevelSelectionController* controller = nullptr;
    std::vector<levelStars_XP*> buttons;  // by level
    kb::GameObject* loading = nullptr;
};

struct StorePanel {
    Store* store = nullptr;
    garegeTexture* paints = nullptr;
    kb::GameObject* levelPanel = nullptr;
    kb::GameObject* firstMenu = nullptr;
};

struct GaragePanels {
    busSelection* selection = nullptr;
    garegeTexture* garage = nullptr;
    std::vector<busTexture*> models;
    kb::GameObject* music = nullptr;
};

class MenuTest : public ::testing::Test {
  protected:
    MenuTest() {
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        kb::Random::seed(13);
        kb::GameObject* o = engine.createObject("SoundManager");
        sfx = o->addComponent<kb::AudioSource>();
        sound = o->addComponent<SoundManager>();
        sound->btnSoundClip = kb::makeClip("click", 0.05);
        for (kb::Ref<kb::GameObject>* music : {&sound->MusicBG1, &sound->MusicBG2}) {
            kb::GameObject* m = engine.createObject("Music", o);
            m->setActive(false);
            *music = m;
        }
    }

    void frame() { engine.frame(kFrame); }
    void frames(int n) { engine.runFrames(n, kFrame); }
    int clicks() const {
        int n = 0;
        for (const auto& p : sfx->history()) n += p.clip == "click";
        return n;
    }

    // `pages` pages of four level buttons, authored locked with their marker off; inactive until shown.
    LevelPanel levelPanel(int pages);
    // A store of `prices.size()` vehicles (ratings 10, 20, 30 apart), inactive until shown.
    StorePanel storePanel(const std::vector<int>& prices);
    // Bus selection and garage for `vehicles` vehicles, both inactive; each model paints one mesh.
    GaragePanels garagePanels(int vehicles);

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
    kb::AudioSource* sfx = nullptr;
    SoundManager* sound = nullptr;
    kb::SpriteRef hover = kb::makeSprite("hover");
    kb::SpriteRef normal = kb::makeSprite("normal");
    kb::SpriteRef chosen = kb::makeSprite("chosen");
    kb::SpriteRef other = kb::makeSprite("other");
    kb::SpriteRef unlocked = kb::makeSprite("unlocked");
    std::vector<kb::MaterialRef> paints{kb::makeMaterial("paint0"), kb::makeMaterial("paint1")};
};

}  // namespace progression
