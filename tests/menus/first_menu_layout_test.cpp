// The menu's screens as the shipped menu builds them from their files, each opened as a player opens
// it, at every window shape the game supports (a small phone, a tall one, a tablet, a landscape window
// and a tall phone with a notch): nothing covers anything else, nothing is off screen, every button is
// a finger's size inside the safe area and every text fits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/text_atlas.hpp"
#include "platform/render/ui_check.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/theme.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"

namespace {

class MenuScreensFit : public ::testing::TestWithParam<kb::render::UiShape> {
  protected:
    MenuScreensFit() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = true;    // straight to the first menu
        GameData::Instance().SetisPurchased(1, 0);  // one vehicle bought, one still locked
        content::registerScenes(engine);
        engine.loadScene(content::kMenuScene);
        engine.runFrames(3);
    }
    ~MenuScreensFit() override { kb::installPrefs(nullptr); }

    // The problems of the screen whose top is `name`, as it stands now.
    std::vector<std::string> problems(const char* name) {
        kb::GameObject* top = engine.find("Canvas")->find(name);
        if (!top) return {std::string(name) + " is missing"};
        return kb::render::checkLaidOut(engine, *top, GetParam(), atlas, kb::ui::theme().minTouch);
    }
    void click(const std::string& name) {
        for (kb::Button* b : engine.findObjectsOfType<kb::Button>())
            if (b->gameObject().name() == name && b->gameObject().activeInHierarchy()) {
                support::postClick(engine, *b);
                engine.runFrames(2);
                return;
            }
        ADD_FAILURE() << "no button " << name;
    }

    kb::Engine engine;
    kb::render::TextAtlas atlas;
};

TEST_P(MenuScreensFit, EveryMenuScreenFitsTheWindow) {
    ASSERT_TRUE(atlas.load()) << "the font is needed to measure the texts";
    struct Step {
        const char* open;  // button pressed first, or none
        const char* screen;
    };
    const Step steps[] = {{nullptr, "firstMenu"},
                          {"btnStore", "StorePanel"},
                          {"NextCar", "StorePanel"},  // the vehicle bought
                          {"NextCar", "StorePanel"},  // one on sale: prices and Buy
                          {"PreviousCar", "StorePanel"},
                          {"Select", "LevelPanel"},
                          {"LevelsBack", "StorePanel"},
                          {"StoreBack", "firstMenu"},
                          {"btnBusSelection", "BusSelectionPanel"},
                          {"Bus1", "GaragePanel"},
                          {"GarageBack", "firstMenu"},
                          {"btnGarageBus", "GaragePanel"}};
    for (const Step& step : steps) {
        if (step.open) click(step.open);
        for (const std::string& p : problems(step.screen))
            ADD_FAILURE() << p << (step.open ? std::string(" (after ") + step.open + ")" : std::string());
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, MenuScreensFit, ::testing::ValuesIn(kb::render::uiShapes()),
                         [](const auto& shape) {
                             std::string name = shape.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
