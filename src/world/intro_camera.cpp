/*
 * Builds the level's intro objects and flies a camera down to the bus. buildIntroCamera hangs the
 * intro component, a camera and a small canvas with the skip button under one root, and returns
 * references to them. IntroFlyover is a separate component that the builder does not add: it looks
 * up its target once at the start, then advances a clock in each late frame and turns the eased
 * progress into a position and view through pose().
 */
#include "world/intro_camera.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "level/game_manager.hpp"
#include "level/props.hpp"
#include "level/small_components.hpp"
#include "level/timer.hpp"
#include "level/vehicle_script.hpp"
#include "platform/media/animation.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/screen_file.hpp"
#include "platform/vehicle/chase_camera.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "screens/level_hud.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"
#include "state/global_constant.hpp"
#include "world/bus_route.hpp"
#include "world/gameplay_build.hpp"
#include "world/level_content.hpp"
#include "world/meshes.hpp"

namespace content {

IntroCamera buildIntroCamera(kb::Engine& e, float time, kb::GameObject& mobileControls,
                             kb::GameObject& signalIndicator, kb::Vec3 cameraPosition) {
    IntroCamera out;
    kb::GameObject* root = e.createObject("IntroCamera");
    auto* intro = root->addComponent<destroyGameObject>();
    intro->time = time;
    intro->mobileControls = &mobileControls;
    intro->signalIndicator = &signalIndicator;
    kb::GameObject* camera = e.createObject("Camera", root);
    camera->setPosition(cameraPosition);
    camera->lookAt({0.0f, 0.0f, 0.0f});
    camera->addComponent<kb::Camera>()->depth = 2;  // over the driving camera while the intro runs

    // Its own small canvas, so the skip button leaves with the intro.
    kb::GameObject* canvas = e.createObject("IntroCanvas", root);
    canvas->addComponent<kb::Canvas>()->sortingOrder = 2;
    canvas->addComponent<kb::RectTransform>()->size = {540.0f, 960.0f};
    kb::Button* button = kb::ui::buildScreen(e, canvas, screens::introSkip()).button("");
    if (!button) {  // a refused file's plain screen has no button on top: the button in its usual place
        if (kb::GameObject* plain = canvas->find("Skip")) e.destroy(plain);
        button = ui::button(e, "Skip", canvas, "Skip \u25B6\u25B6", {150.0f, 54.0f}, ui::kAccent,
                            ui::kTopRight, {-95.0f, -450.0f});
    }
    kb::GameObject* skip = &button->gameObject();
    button->addListener("skipCameraMove", intro, &destroyGameObject::skipCameraMove);
    intro->skipButton = skip;

    out.root = root;
    out.intro = intro;
    out.camera = camera;
    out.skip = button;
    return out;
}

void IntroFlyover::onStarted() {
    target_ = engine().findWithTag("Player");
    pose(0.0f);
}

void IntroFlyover::onLateFrame() {
    elapsed_ += engine().time().deltaTime();
    // The floor of 0.01 s keeps the division defined when hold is as long as duration or longer.
    // With the defaults the glide lasts 3 s: up to 1 s the clamp gives 0, and at 1.75 s u is 0.25,
    // eased to about 0.16.
    const float glide = std::max(duration - hold, 0.01f);
    const float u = std::clamp((elapsed_ - hold) / glide, 0.0f, 1.0f);
    pose(u * u * (3.0f - 2.0f * u));
}

// Works from the bus's present position each time, so the path follows a bus that moves. Without a
// bus the camera stays where it is.
void IntroFlyover::pose(float t) {
    const kb::GameObject* bus = target_.get();
    if (!bus) return;
    kb::Vec3 ahead = bus->forward();
    ahead.y = 0.0f;
    // A bus pointing straight up or down has no level direction, and normalising a zero vector
    // gives no usable one.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kb::kForward;
    const kb::Vec3 at = bus->position();
    const kb::Vec3 up = kb::kUp;
    const kb::Vec3 from = at - ahead * startBack + up * startHeight;
    const kb::Vec3 to = at - ahead * endDistance + up * endHeight;
    const kb::Vec3 lookFrom = at + ahead * lookAhead;
    const kb::Vec3 lookTo = at + up * endLookHeight;
    // The height comes down later than the camera closes in, so the street stays in view longer.
    const float drop = t * t;
    // Halfway, the default heights give 24.25 m above the bus instead of the 18.5 m of an even
    // descent.
    kb::Vec3 p = glm::mix(from, to, t);
    p.y = glm::mix(from.y, to.y, drop);
    gameObject().setPosition(p);
    gameObject().lookAt(glm::mix(lookFrom, lookTo, t));
    // Written only while that object is inactive; once it is active, this camera no longer moves
    // it.
    if (kb::GameObject* next = handOverTo.get(); next && !next->activeInHierarchy())
        next->setPositionAndRotation(gameObject().position(), gameObject().rotation());
}

}  // namespace content
