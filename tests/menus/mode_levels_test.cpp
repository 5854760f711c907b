// The four modes in the shipped level scenes: each mode's level folder reads cleanly, and "gameplay"
// builds the current mode's vehicles and plays the level picked in level selection with the chosen one.

#include <gtest/gtest.h>

#include "level/game_manager.hpp"
#include "level/props.hpp"
#include "level/time_body.hpp"
#include "level/vehicle_loader.hpp"
#include "menus/garage.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/scenes.hpp"
#include "screens/ui_style.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/run_choice.hpp"
#include "vehicles/mode_vehicles.hpp"
#include "world/level_file.hpp"

namespace {

// Reads the level folders of modes 1 to 3, then builds gameplay scenes in an engine and checks
// what a player would be given there. A scene test sets the state it needs, loads a scene, runs
// frames so that the load takes effect, and reads the result through level(). The choice travels
// in a RunChoice of mode, vehicle, level and scene name. The chosen vehicle, the hit count and the
// rewind flag are process-wide values in GlobalConstant, so the fixture resets that state before
// each test.
TEST(ModeLevels, EveryOtherModeHasAtLeastFourCleanLevelFiles) {
    for (int mode = 1; mode <= 3; ++mode) {
        const content::LevelSet set =
            content::loadLevelDirectory(kb::assetsDir() / "levels" / content::modeFolder(mode), true);
        ASSERT_GE(set.files.size(), 4u) << mode;
        for (const auto& f : set.files) {
            // The plan's name stands in when a file is not ok but lists no error, because front()
            // on an empty list is undefined.
            EXPECT_TRUE(f.ok) << (f.errors.empty() ? f.plan.name : f.errors.front());
            EXPECT_TRUE(f.warnings.empty()) << (f.warnings.empty() ? "" : f.warnings.front());
        }
        // Ties the count reported for a mode to the plans that were really loaded from its folder.
        EXPECT_EQ(content::modeLevelCount(mode), static_cast<int>(set.plans.size()));
    }
}

// Members are built before the constructor body runs, so store and engine already exist when the
// body uses them. Being declared last, engine is destroyed first, while store is still there.
class ModeSceneTest : public ::testing::Test {
  protected:
    ModeSceneTest() {
        kb::installPrefs(store);
        GlobalConstant::resetForTests();
        // A fixed seed gives random choices the same sequence on each run.
        kb::Random::seed(5);
        content::registerScenes(engine);
    }
    // Asks the engine on each call instead of keeping the reference, since one test may load
    // several scenes in turn.
    const content::GameplayBuild& level() const { return content::gameplayBuild(engine); }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    kb::Engine engine;
};

// The three cases share one engine, so each load also has to replace the scene before it. A
// vehicle left over from the previous case would show up in the count of "Player" objects.
TEST_F(ModeSceneTest, GameplayPlaysThePickedLevelOfTheModeWithTheChosenVehicle) {
    struct Case {
        int mode;
        int level;
        int vehicle;
        const char* vehicleName;
        const char* levelName;
    };
    // Level and vehicle are zero-based indices. The first case picks level 3 and vehicle 1 of mode
    // 2, so plans.at(3) must be "Parked Alley" and vehicles.at(1) must be "Cargo Runner".
    const Case cases[] = {
        {2, 3, 1, "Cargo Runner", "Parked Alley"},
        {1, 2, 0, "Mud Crusher", "Spin Yard"},
        {3, 0, 1, "Long Liner", "Depot Road"},
    };
    for (const Case& c : cases) {
        GameData::Instance().SetMode(c.mode);
        // Paint 1 is saved before the load, because the level's vehicle is expected to come up
        // already wearing it.
        GameData::Instance().setMetrialID(c.vehicle, 1);
        // The vehicle must be owned to be played: the last test here shows an unowned choice being
        // put back to index 0.
        GameData::Instance().SetisPurchased(c.vehicle, c.mode);
        GlobalConstant::CarIndex = c.vehicle;
        engine.loadScene(content::kGameplayScene, RunChoice{c.mode, c.vehicle, c.level, "gameplay"});
        // The load takes effect in a frame, so one has to run before level() is read.
        engine.frame(1.0 / 64.0);
        const content::GameplayBuild& b = level();
        ASSERT_EQ(b.vehicles.size(), content::modeVehicles(c.mode).vehicles.size()) << c.mode;
        EXPECT_EQ(b.manager->localLevel, c.level) << c.mode;
        EXPECT_EQ(b.plans.at(static_cast<std::size_t>(c.level)).name, c.levelName) << c.mode;
        kb::GameObject& v = b.vehicles.at(static_cast<std::size_t>(c.vehicle)).required();
        EXPECT_TRUE(v.activeSelf()) << c.mode;
        // The scene's vehicle loader found the placed vehicle and made no second one.
        EXPECT_NE(engine.findObjectOfType<VehicleLoader>(), nullptr);
        EXPECT_EQ(engine.findAllWithTag("Player").size(), 1u) << c.mode;
        EXPECT_EQ(v.getComponent<kb::Vehicle>()->tuning().name, c.vehicleName);
        // The saved paint shows in the level too.
        const busTexture* paint = v.getComponent<busTexture>();
        ASSERT_NE(paint, nullptr);
        // Index 1 is the paint saved above, so the first mesh must carry exactly that material.
        EXPECT_EQ(paint->mesh.front()->getComponent<kb::MeshRenderer>()->material(),
                  paint->MetrialTaxture[1]);
    }
}

// Loads level 0 with vehicle 0 in each of the four modes and compares two texts from the level's
// canvas: the reset button's label and the first line of the goals card.
TEST_F(ModeSceneTest, EachModesControlsAndGoalsNameItsVehicleAndTask) {
    struct Case {
        int mode;
        const char* reset;
        const char* task;
    };
    const Case cases[] = {{0, "\u2191 Bus", "Serve 3 stops"},
                          {1, "\u2191 Truck", "Park in 3 bays"},
                          {2, "\u2191 Truck", "Deliver the cargo to 3 stops"},
                          {3, "\u2191 Truck", "Couple the trailer, then 3 stops"}};
    for (const Case& c : cases) {
        GameData::Instance().SetMode(c.mode);
        engine.loadScene(content::kGameplayScene, RunChoice{c.mode, 0, 0, "gameplay"});
        engine.runFrames(3, 1.0 / 64.0);
        kb::GameObject* canvas = level().canvas.get();
        EXPECT_EQ(canvas->find("HUD/Reset/Label")->getComponent<kb::Text>()->text, c.reset) << c.mode;
        const std::string goals = canvas->find("GoalsCard/Goals")->getComponent<kb::Text>()->text;
        // Only the text before the first line break is compared. With no line break find() returns
        // npos, and substr() then gives the whole text.
        EXPECT_EQ(goals.substr(0, goals.find('\n')), c.task) << c.mode;
    }
}

// Takes one trailer through a press out of reach, a coupling, a collision, two rewinds, a second
// coupling and an unhitching. Each stage starts from the state the previous one left, so the order
// of the blocks matters.
TEST_F(ModeSceneTest, TheHitchControlOfTheTrailerModeReachesTheLevelsTrailerHelper) {
    GameData::Instance().SetMode(3);
    // "Depot Road", the trailer parked behind the start.
    engine.loadScene(content::kGameplayScene, RunChoice{3, 0, 0, "gameplay"});
    engine.runFrames(3, 1.0 / 64.0);
    euroTruckLevel* helper = euroTruckLevel::Instance.get();
    ASSERT_NE(helper, nullptr);
    kb::GameObject* controls = level().canvas->find("MobileControls");
    ASSERT_NE(controls, nullptr);
    kb::GameObject* button = controls->find("AttachTrailer");
    ASSERT_NE(button, nullptr);
    kb::Button* hitch = button->getComponent<kb::Button>();
    // The controls show once the intro is over.
    hitch->gameObject().parent()->setActive(true);
    const auto trailers = engine.findObjectsOfType<kb::Trailer>();
    // Exactly one trailer has to exist before front() is taken.
    ASSERT_EQ(trailers.size(), 1u);
    kb::Trailer& trailer = *trailers.front();
    // Looks the text up at each call, because the label changes as the trailer is coupled and
    // released.
    const auto caption = [&] { return button->find("Label")->getComponent<kb::Text>()->text; };

    // At the start the truck stands ahead of the trailer: the press couples nothing.
    EXPECT_FALSE(helper->nextPark->activeSelf());  // the route's bays wait for the trailer
    // A true result says only that the button took the press. The checks after it show that
    // nothing was coupled: the map and the bays stay hidden and the arrow stays up.
    EXPECT_TRUE(hitch->click());
    EXPECT_FALSE(helper->MapNavigation->activeSelf());
    EXPECT_FALSE(helper->nextPark->activeSelf());
    EXPECT_EQ(trailer.coupledTo(), nullptr);
    EXPECT_TRUE(helper->arrow->activeSelf());

    // Backed under it, the control lights up and the press couples the trailer.
    kb::GameObject& truck =
        level().vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).required();
    const kb::Vehicle& vehicle = *truck.getComponent<kb::Vehicle>();
    // fifthWheel is an offset in the truck's own frame, so it is rotated into the world and
    // subtracted from the kingpin's position. With no rotation, a kingpin at z = 10 and an offset
    // of z = -2 would put the truck at z = 12, and its coupling point back at 10.
    truck.getComponent<kb::Rigidbody>()->setPosition(trailer.kingpinPosition() -
                                                     truck.rotation() * vehicle.tuning().fifthWheel);
    engine.runFrames(2, 1.0 / 64.0);
    EXPECT_EQ(button->getComponent<kb::Image>()->color, content::ui::kAccent);
    EXPECT_TRUE(hitch->click());
    EXPECT_EQ(trailer.coupledTo(), &vehicle);
    EXPECT_TRUE(helper->MapNavigation->activeSelf());
    EXPECT_TRUE(helper->nextPark->activeSelf());
    EXPECT_FALSE(helper->arrow->activeSelf());
    engine.runFrames(1, 1.0 / 64.0);
    EXPECT_EQ(caption(), "UNHITCH");
    // What the coupled trailer runs into counts as a hit of the truck.
    const int hits = GlobalConstant::hits;
    kb::GameObject* post = engine.createObject("Post");
    // The point is given in the trailer's frame, half the body length along negative z: for a body
    // 12 long that is z = -6.
    post->setPosition(trailer.gameObject().transformPoint({0.0f, 2.0f, -trailer.tuning().bodySize.z * 0.5f}));
    post->addComponent<kb::BoxCollider>(kb::Vec3{0.6f, 4.0f, 0.6f});
    engine.runFrames(3, 1.0 / 64.0);
    // The post stays for three frames, yet the contact must count once.
    EXPECT_EQ(GlobalConstant::hits, hits + 1);
    // The post goes before the drive and the rewinds, which must leave the hit count as it is.
    engine.destroy(post);
    engine.runFrames(1, 1.0 / 64.0);
    // Rewound with its truck it stays coupled; rewound to before the coupling it is parked again.
    kb::Vehicle& driven = *truck.getComponent<kb::Vehicle>();
    // Three seconds of driving give the rewind coupled poses to go back through. The input is then
    // cleared so that the throttle is no longer applied.
    driven.setScriptedInput({.throttle = 0.6f});
    engine.runFor(3.0, 1.0 / 64.0);
    driven.setScriptedInput({});
    GlobalConstant::isPressed = true;
    engine.runFor(1.0, 1.0 / 64.0);
    GlobalConstant::isPressed = false;
    engine.runFor(0.5, 1.0 / 64.0);
    EXPECT_EQ(trailer.coupledTo(), &vehicle);
    EXPECT_LT(glm::length(trailer.kingpinPosition() - truck.transformPoint(vehicle.tuning().fifthWheel)),
              0.2f);
    EXPECT_EQ(GlobalConstant::hits, hits + 1);
    // The oldest pose the truck's rewind holds: ahead of the trailer, before it backed under.
    TimeBody& record = *truck.getComponent<TimeBody>();
    // The back of the list is its oldest end, so the rewind reaches this added pose last. It lies
    // 5 units ahead of the kingpin, out of coupling reach.
    record.pointsInTime.emplace_back(trailer.kingpinPosition() + truck.forward() * 5.0f, truck.rotation());
    GlobalConstant::isPressed = true;
    // Nine seconds is long enough to go back through the recorded poses to the one just added.
    engine.runFor(9.0, 1.0 / 64.0);
    GlobalConstant::isPressed = false;
    engine.runFor(0.5, 1.0 / 64.0);
    EXPECT_EQ(trailer.coupledTo(), nullptr);
    // A parked trailer is kinematic, so forces and contacts do not move it.
    EXPECT_TRUE(trailer.body()->isKinematic());
    EXPECT_EQ(caption(), "HITCH");

    // Backed under again and coupled; pressed again with the truck standing: the trailer is parked.
    truck.getComponent<kb::Rigidbody>()->setPosition(trailer.kingpinPosition() -
                                                     truck.rotation() * vehicle.tuning().fifthWheel);
    engine.runFrames(2, 1.0 / 64.0);
    EXPECT_TRUE(hitch->click());
    EXPECT_EQ(trailer.coupledTo(), &vehicle);
    EXPECT_TRUE(hitch->click());
    EXPECT_EQ(trailer.coupledTo(), nullptr);
    // The caption is refreshed during a frame, not by the press itself.
    engine.runFrames(1, 1.0 / 64.0);
    EXPECT_EQ(caption(), "HITCH");
}

// "Night" is loaded without a RunChoice, so no picked level may reach the manager. Vehicle 2 was
// never bought in this fresh store, so the build must set CarIndex back to 0 and make that vehicle
// the active one.
TEST_F(ModeSceneTest, TheGarageScenesKeepTheRandomLayoutAndAVehicleNotOwnedIsNotPlayed) {
    GlobalConstant::CarIndex = 2;  // a bus the player has only looked at
    engine.loadScene("Night");
    engine.frame(1.0 / 64.0);
    EXPECT_EQ(GlobalConstant::CarIndex, 0);
    EXPECT_FALSE(level().manager->IsTest);
    EXPECT_FALSE(level().manager->pickedLevel.has_value());
    EXPECT_TRUE(level().vehicles.at(0)->activeSelf());
}

}  // namespace
