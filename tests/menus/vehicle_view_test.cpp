// The vehicle view of the menu: while its camera is on, a drag across the screen turns it round the
// bus; with the background camera back, the screen takes no drag.
#include "menus/vehicle_view.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "menus/main_menu.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/pointer_router.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

TEST(VehicleView, DraggingTurnsTheCameraRoundTheBusWhileItIsOn) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    GlobalConstant::resetForTests();
    LoadingGame_Manager::isDisplayed = true;
    kb::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(content::kMenuScene);
    engine.runFrames(2);
    Main_menu& menu = Main_menu::instance.required();
    kb::GameObject& view = menu.dragCamera.required();
    kb::GameObject* area = engine.find("Canvas")->find("VehicleViewDrag");
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->activeSelf());

    menu.BtnClick("btnGarageBus");
    ASSERT_TRUE(view.activeInHierarchy());
    EXPECT_TRUE(area->activeSelf());
    const kb::Vec3 before = view.position();
    // A drag over an empty part of the screen, well above the panels at the bottom.
    kb::render::PointerRouter pointers;
    const kb::Vec2 window{540.0f, 960.0f};
    pointers.down(engine, window, 4, {100.0f, 300.0f});
    pointers.move(engine, window, 4, {325.0f, 300.0f});
    pointers.up(engine, window, 4, {325.0f, 300.0f});
    engine.runFrames(2);
    const kb::Vec3 after = view.position();
    EXPECT_GT(glm::length(after - before), 5.0f);
    // Round the bus: the same distance and height, looking at it.
    EXPECT_NEAR(glm::length(kb::Vec2{after.x, after.z}), glm::length(kb::Vec2{before.x, before.z}), 0.5f);
    EXPECT_NEAR(after.y, 1.6f + 7.0f, 1e-3f);
    EXPECT_GT(glm::dot(view.forward(), glm::normalize(kb::Vec3{0.0f, 1.6f, 0.0f} - after)), 0.999f);

    menu.BtnClick("btnGarageBusBack");
    EXPECT_FALSE(view.activeInHierarchy());
    EXPECT_FALSE(area->activeSelf());
    kb::installPrefs(nullptr);
}

}  // namespace
