/*
 * Extends a finished level scene with its driving controls, its back-key handler and the texts of
 * two panels. Everything is done in one afterBuild hook, which finds the fixture's panels by name
 * and skips those that are not there.
 */
#include "content/level_menus.hpp"

#include <string>

#include "content/driving_controls.hpp"
#include "content/level_fixture.hpp"
#include "content/ui_style.hpp"
#include "level/fail_texts.hpp"
#include "level/pause_back_key.hpp"
#include "menus/scene_loading.hpp"
#include "menus/screen.hpp"

namespace content {

void addLevelMenuContent(GameplayOptions& options) {
    options.afterBuild.push_back([](GameplayBuild& b) {
        kb::Engine& e = *b.engine;
        e.createObject("Screen")->addComponent<multiRez>();
        e.createObject("PauseBackKey")->addComponent<PauseBackKey>();
        kb::GameObject& canvas = b.canvas.required();
        // Needs the vehicles and the sound player, both complete by the time afterBuild hooks run.
        buildDrivingControls(e, canvas, b.vehicles, b.sound);

        // The reason in place of the general hint, one message object per reason.
        if (kb::GameObject* fail = canvas.find("FailPanel")) {
            // The reasons below use the hint's offset of 55, so the two would overlap if it stayed
            // visible.
            if (kb::GameObject* hint = fail->find("Hint")) hint->setActive(false);
            auto* messages = fail->addComponent<texts>();
            for (int i = 0; i < 3; ++i) {
                kb::Text* t =
                    ui::text(e, "Reason" + std::to_string(i), fail, kFailMessages[i], {380.0f, 40.0f},
                             {22.0f, kb::colors::white}, ui::kCentre, {0.0f, 55.0f});
                t->gameObject().setActive(false);
                // Added in the order of kFailMessages, so entry i of the list shows message i. All
                // three start hidden.
                messages->txt.emplace_back(&t->gameObject());
            }
        }
        // The way back to the menu counts up while its four seconds pass.
        if (kb::GameObject* panel = canvas.find("LoadingPanel")) {
            kb::Text* count = ui::text(e, "Counter", panel, "", {200.0f, 40.0f}, {26.0f, ui::kMuted},
                                       ui::kCentre, {0.0f, -60.0f});
            panel->addComponent<loading>()->loadingtext = count;
        }
    });
}

}  // namespace content
