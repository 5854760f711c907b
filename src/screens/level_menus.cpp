#include "screens/level_menus.hpp"

#include <array>
#include <string>

#include "level/fail_texts.hpp"
#include "level/pause_back_key.hpp"
#include "menus/scene_loading.hpp"
#include "menus/screen.hpp"
#include "screens/driving_controls.hpp"
#include "screens/ui_style.hpp"
#include "state/store_keys.hpp"
#include "world/gameplay_build.hpp"

namespace content {
namespace {

// The pause panel's steering choice: the chosen one lit, as the stored setting says now.
class SteeringChoice final : public kb::Component {
  public:
    std::array<kb::Ref<kb::Image>, 3> faces;

  protected:
    void onLateFrame() override {
        const int type = keys::read(keys::controlType);
        for (int i = 0; i < 3; ++i)
            if (kb::Image* f = faces[static_cast<std::size_t>(i)].get())
                f->color = i == type ? ui::kAccent : ui::kLight;
    }
};

// Steering can change mid-level: the touch input reads the setting every frame.
void bindSteeringChoice(kb::GameObject& pause) {
    auto* choice = pause.addComponent<SteeringChoice>();
    const char* words[3] = {"Wheel", "Arrows", "Tilt"};
    for (int i = 0; i < 3; ++i) {
        kb::GameObject* o = pause.find(std::string("Steer") + words[i]);
        kb::Button* b = o ? o->getComponent<kb::Button>() : nullptr;
        if (!b) continue;
        b->addListener("SelectControl", [i] { keys::write(keys::controlType, i); });
        choice->faces[static_cast<std::size_t>(i)] = o->getComponent<kb::Image>();
    }
}

}  // namespace

void addLevelMenuContent(GameplayOptions& options) {
    options.afterBuild.push_back([](GameplayBuild& b) {
        kb::Engine& e = *b.engine;
        e.createObject("Screen")->addComponent<multiRez>();
        e.createObject("PauseBackKey")->addComponent<PauseBackKey>();
        kb::GameObject& canvas = b.canvas.required();
        buildDrivingControls(e, canvas, b.vehicles, b.sound);

        if (kb::GameObject* pause = canvas.find("PausePanel")) bindSteeringChoice(*pause);

        // The reason in place of the general hint, one message object per reason.
        if (kb::GameObject* fail = canvas.find("FailPanel")) {
            if (kb::GameObject* hint = fail->find("Hint")) hint->setActive(false);
            auto* messages = fail->addComponent<texts>();
            for (int i = 0; i < 3; ++i)
                if (kb::GameObject* reason = fail->find("Reason" + std::to_string(i)))
                    messages->txt.emplace_back(reason);
        }
        // The way back to the menu counts up while its four seconds pass.
        if (kb::GameObject* panel = canvas.find("LoadingPanel")) {
            if (kb::GameObject* count = panel->find("Counter"))
                panel->addComponent<loading>()->loadingtext = count->getComponent<kb::Text>();
        }
    });
}

}  // namespace content
