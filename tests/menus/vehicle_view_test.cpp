// The vehicle view of the menu: while its camera is on, a drag across the screen turns it round the
// bus; with the background camera back, the screen takes no drag.
#include "menus/vehicle_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/garage.hpp"
#include "menus/main_menu.hpp"
#include "menus/scene_loading.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/render/pointer_router.hpp"
#include "platform/store/memory_prefs.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/scenes.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace {

// Every mesh part's name and paint, depth first: what the player sees of a model.
void collectLook(const kb::GameObject& o, const std::string& path, std::vector<std::string>& out) {
    if (const auto* r = o.getComponent<kb::MeshRenderer>())
        for (const auto& m : r->materials)
            if (m) {
                const kb::Color c = m->color();
                out.push_back(path + " " + m->name + " " + std::to_string(c.r) + "," + std::to_string(c.g) +
                              "," + std::to_string(c.b));
            }
    for (const kb::GameObject* child : o.children()) collectLook(*child, path + "/" + child->name(), out);
}

// The turning vehicle of the first menu is the stored mode's chosen vehicle in its stored paint, and
// the subtitle names the mode; a stored choice the mode cannot play shows its first vehicle.
TEST(MenuVehicle, IsTheModesChosenVehicleInItsSavedPaint) {
    struct Case {
        int mode, stored, owned, paint, shown;
        const char* subtitle;
    };
    for (const Case c :
         {Case{0, 0, 0, 0, 0, "Bus driver"}, Case{1, 1, 1, 1, 1, "Monster truck driver"},
          Case{3, 1, 1, 0, 1, "Truck and trailer driver"}, Case{2, 9, 0, 1, 0, "Mini truck driver"}}) {
        SCOPED_TRACE(c.mode);
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        LoadingGame_Manager::isDisplayed = true;
        GameData& data = GameData::Instance();
        data.SetMode(c.mode);
        data.SetisPurchased(c.owned, c.mode);
        data.SetSelectedCar(c.stored, c.mode);
        data.setMetrialID(c.shown, c.paint);
        kb::Engine engine;
        content::registerScenes(engine);
        engine.loadScene(content::kMenuScene);
        engine.runFrames(2);
        kb::GameObject* bus = engine.find("MenuBus");
        ASSERT_NE(bus, nullptr);
        kb::GameObject* reference = engine.createObject("MenuBus");
        const auto& entry = content::modeVehicles(c.mode).vehicles.at(static_cast<std::size_t>(c.shown));
        content::buildVehicleModel(*reference, entry)->paint(c.paint);
        std::vector<std::string> shown, expected;
        collectLook(*bus, "", shown);
        collectLook(*reference, "", expected);
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(engine.find("Canvas")->find("firstMenu/Subtitle")->getComponent<kb::Text>()->text,
                  c.subtitle);
        kb::installPrefs(nullptr);
    }
}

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
