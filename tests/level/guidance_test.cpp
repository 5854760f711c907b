// The guidance in the shipped level: the bay's lamps follow their own flags, the hold ring fills with
// the hold, the arrow points at the active bay with its distance, the view the player picks is kept,
// and the goals and results are put in a player's words.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "guided_level.hpp"
#include "level/hud_readouts.hpp"
#include "level/level_goals.hpp"
#include "level/parking_guidance.hpp"
#include "level/path_guide.hpp"
#include "level/stop_arrow.hpp"
#include "level/vehicle_script.hpp"
#include "platform/core/log.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/camera_modes.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace {

using guidance_test::GuidedLevel;

bool* flagOf(ParkingManager& bay, int lamp) {
    bool* flags[] = {&bay.t0, &bay.t1, &bay.t2, &bay.t3, &bay.tFront, &bay.tBack};
    return flags[lamp];
}

bool litGreen(const kb::GameObject& lamp) {
    const kb::Color c = lamp.getComponent<kb::MeshRenderer>()->material()->color();
    return c.g > 0.9f && c.r < 0.5f;
}

class Guidance : public GuidedLevel {
  protected:
    void SetUp() override {
        startShipped();
        ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    }
    ParkingGuidance& guidance() const { return only<ParkingGuidance>(); }
};

TEST_F(Guidance, EachLampStandsByItsOwnCornerOrEndAndLightsOnlyWithItsFlag) {
    ParkingManager& b = bay(1);
    frame();
    // Lamp k stands outside the marking, at the corner or end of the trigger that writes flag k.
    const kb::GameObject& marking = b.ParkRenderer->gameObject();
    for (const kb::GameObject* child : b.gameObject().children()) {
        int lamp = -1;
        if (const auto* c = child->getComponent<ParkingTrigger>()) lamp = c->tNum - 1;
        if (const auto* m = child->getComponent<TriggerFrontBack>())
            lamp = m->triggerType == TriggerType::Front ? 4 : 5;
        if (lamp < 0) continue;
        const kb::Vec3 at =
            marking.inverseTransformPoint(guidance().lamps[static_cast<std::size_t>(lamp)]->position());
        const kb::Vec3 trigger = marking.inverseTransformPoint(child->position());
        const kb::Vec3 half = b.ParkRenderer->size * 0.5f;
        EXPECT_GT(std::abs(at.z), half.z) << child->name();
        EXPECT_EQ(at.z > 0.0f, trigger.z > 0.0f) << child->name();
        if (lamp < 4) {
            EXPECT_GT(std::abs(at.x), half.x) << child->name();
            EXPECT_EQ(at.x > 0.0f, trigger.x > 0.0f) << child->name();
        } else {
            EXPECT_NEAR(at.x, 0.0f, 1e-3f) << child->name();
        }
    }
    // The minimap's pin lies on the marking, drawn only by the map.
    const kb::GameObject& pin = guidance().mapPin.required();
    EXPECT_TRUE(pin.activeInHierarchy());
    EXPECT_TRUE(pin.getComponent<kb::MeshRenderer>()->mapOnly);
    EXPECT_NEAR(glm::length(marking.inverseTransformPoint(pin.position()) * kb::Vec3{1, 0, 1}), 0.0f, 1e-3f);

    // The bus is far from the bay, so no trigger writes these flags but the test.
    for (int k = 0; k < ParkingGuidance::kLamps; ++k) {
        for (int j = 0; j < ParkingGuidance::kLamps; ++j) *flagOf(b, j) = j == k;
        frame();
        for (int j = 0; j < ParkingGuidance::kLamps; ++j)
            EXPECT_EQ(litGreen(*guidance().lamps[static_cast<std::size_t>(j)]), j == k)
                << "flag " << k << " lamp " << j;
    }
    // The wrong way round lights no end: the ends follow tFront and tBack only.
    for (int j = 0; j < ParkingGuidance::kLamps; ++j) *flagOf(b, j) = false;
    b.tbackrevers = true;
    frame();
    EXPECT_FALSE(litGreen(*guidance().lamps[4]));
    EXPECT_FALSE(litGreen(*guidance().lamps[5]));
}

TEST_F(Guidance, TheHoldRingFillsWithTheHoldAndStartsAgainAfterABreak) {
    ParkingManager& b = bay(1);
    kb::GameObject& ring = guidance().ring.required();
    EXPECT_FALSE(ring.activeSelf());
    auto holdAll = [&](bool on) {
        for (int j = 0; j < ParkingGuidance::kLamps; ++j) *flagOf(b, j) = on;
    };
    holdAll(true);
    frame();
    EXPECT_TRUE(ring.activeSelf());
    EXPECT_FLOAT_EQ(guidance().holdFill(), 0.0f);
    runSeconds(0.5);
    EXPECT_NEAR(guidance().holdFill(), 0.5f, 0.02f);
    int lit = 0;
    for (const auto& s : guidance().ringSegments) lit += s->color.g > 0.9f && s->color.a > 0.9f;
    EXPECT_EQ(lit, static_cast<int>(guidance().ringSegments.size()) / 2);

    // A break empties it; the hold starts from the beginning, as the bay's does.
    b.t2 = false;
    frame();
    EXPECT_FLOAT_EQ(guidance().holdFill(), 0.0f);
    EXPECT_FALSE(ring.activeSelf());
    holdAll(true);
    runSeconds(0.75);
    EXPECT_NEAR(guidance().holdFill(), 0.75f, 0.02f);
    EXPECT_FALSE(b.FinisheD);
    ASSERT_TRUE(engine.runUntil([&] { return b.FinisheD; }, 1.0, l1::kFrame));
    EXPECT_FLOAT_EQ(guidance().holdFill(), 1.0f);
}

TEST_F(Guidance, TheStillHintShowsWhileTheBusIsInTheBayButMoving) {
    ParkingManager& b = bay(1);
    kb::GameObject& hint = guidance().stillHint.required();
    for (bool* f : {&b.t0, &b.t1, &b.t2, &b.t3}) *f = true;
    auto* body = bus().getComponent<kb::Rigidbody>();
    body->setVelocity(bus().forward() * 3.0f);
    frame();
    EXPECT_TRUE(hint.activeSelf());
    body->setVelocity(kb::Vec3{0.0f});
    body->setKinematic(true);  // held still, as a parked bus is
    frame();
    EXPECT_FALSE(hint.activeSelf());
}

TEST_F(Guidance, TheArrowPointsAtTheActiveBayWhileItIsOffScreenWithItsDistance) {
    StopArrow& arrow = only<StopArrow>();
    kb::GameObject& glyph = arrow.arrow.required();
    // Turned round on the spot, the bay ahead is now behind the bus and out of view.
    auto* body = bus().getComponent<kb::Rigidbody>();
    const kb::Vec3 start = bus().position();
    body->setKinematic(true);
    body->movePosition(start);
    bus().setRotation(bus().rotation() * kb::euler({0.0f, 180.0f, 0.0f}));
    runSeconds(3.0);
    ASSERT_TRUE(arrow.showing());
    ASSERT_TRUE(glyph.activeSelf());

    const kb::Vec3 target = bay(1).gameObject().position();
    const kb::Vec3 fromBus = target - bus().position();
    EXPECT_NEAR(arrow.distance(), std::hypot(fromBus.x, fromBus.z), 1.0f);
    EXPECT_EQ(arrow.distanceText->text,
              std::to_string(static_cast<int>(std::lround(arrow.distance()))) + " m");
    // Its bearing is the bay's direction in the camera's own frame, and the glyph turns by it.
    const kb::GameObject& camera = kb::Camera::main()->gameObject();
    const kb::Vec3 local = camera.inverseTransformPoint(target);
    const float expected = glm::degrees(std::atan2(local.x, local.z));
    EXPECT_NEAR(arrow.bearing(), expected, 3.0f);
    EXPECT_GT(std::abs(arrow.bearing()), 150.0f);
    const kb::Vec3 tip = glyph.localRotation() * kb::Vec3{0.0f, 1.0f, 0.0f};  // UI: x right, y up
    const float b = glm::radians(arrow.bearing());
    EXPECT_NEAR(tip.x, std::sin(b), 1e-3f);
    EXPECT_NEAR(tip.y, std::cos(b), 1e-3f);

    // From straight above, the top of the screen is the way the bay faces, however the bus is turned:
    // the bay, ahead on the road, is up the screen.
    click("CameraView");
    runSeconds(2.0);
    if (arrow.showing()) {
        EXPECT_LT(std::abs(arrow.bearing()), 30.0f);
    }
    click("CameraView");
    click("CameraView");

    // Facing it again, with the bay in view, the arrow goes.
    bus().setRotation(bus().rotation() * kb::euler({0.0f, 180.0f, 0.0f}));
    runSeconds(3.0);
    EXPECT_FALSE(arrow.showing());
    EXPECT_FALSE(glyph.activeSelf());
}

TEST(StopArrowBearing, IsMeasuredOnTheGroundFromStraightAhead) {
    struct Case {
        kb::Vec3 forward, point;
        float degrees;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 10}, 0.0f},    {{0, 0, 1}, {10, 0, 0}, 90.0f},  {{0, 0, 1}, {-10, 0, 0}, -90.0f},
        {{0, 0, 1}, {0, 0, -10}, 180.0f}, {{1, 0, 0}, {0, 0, -10}, 90.0f}, {{0, -1, 1}, {0, 0, 10}, 0.0f},
        {{0, 0, 1}, {5, 40, 5}, 45.0f},  // height plays no part
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StopArrow::bearingDegrees({0, 0, 0}, c.forward, c.point), c.degrees, 1e-3f)
            << c.point.x << "," << c.point.z;
}

class StoredView : public GuidedLevel {};

TEST_F(StoredView, TheButtonNamesTheViewChosenLastTimeFromTheStart) {
    store->setInt(kb::CameraModes::kViewKey, 1);
    startShipped();
    kb::Text& label = *level().button("CameraView")->gameObject().find("Label")->getComponent<kb::Text>();
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    frame();
    EXPECT_EQ(level().mainCamera->getComponent<kb::CameraModes>()->view(), kb::CameraView::Overhead);
    EXPECT_EQ(label.text, "\u25CE Top");
    click("CameraView");
    EXPECT_EQ(label.text, "\u25CE Bumper");
}

TEST_F(Guidance, TheViewButtonCyclesTheViewsAndKeepsTheChoice) {
    auto& modes = level().mainCamera->getComponent<kb::CameraModes>()->gameObject();
    kb::CameraModes& views = *modes.getComponent<kb::CameraModes>();
    EXPECT_EQ(views.view(), kb::CameraView::Chase);
    EXPECT_FALSE(store->hasKey(kb::CameraModes::kViewKey));  // nothing written until the player picks
    click("CameraView");
    EXPECT_EQ(views.view(), kb::CameraView::Overhead);
    EXPECT_EQ(store->getInt(kb::CameraModes::kViewKey), 1);
    EXPECT_EQ(level().button("CameraView")->gameObject().find("Label")->getComponent<kb::Text>()->text,
              "\u25CE Top");
    runSeconds(2.0);
    // High over the bus, looking down.
    EXPECT_GT(modes.position().y - bus().position().y, 30.0f);
    EXPECT_LT(modes.forward().y, -0.99f);
    click("CameraView");
    EXPECT_EQ(views.view(), kb::CameraView::Bumper);
    runSeconds(0.5);
    EXPECT_LT(modes.position().y - bus().position().y, 4.0f);
    click("CameraView");
    EXPECT_EQ(views.view(), kb::CameraView::Chase);
    EXPECT_EQ(store->getInt(kb::CameraModes::kViewKey), 0);
}

class ChosenView : public GuidedLevel {};

TEST_F(ChosenView, TheIntroHandsOverToTheStoredViewAndAnUnknownOneIsLeftAlone) {
    store->setInt(kb::CameraModes::kViewKey, 1);
    startShipped();
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    runSeconds(1.0);
    EXPECT_EQ(level().mainCamera->getComponent<kb::CameraModes>()->view(), kb::CameraView::Overhead);
    EXPECT_GT(level().mainCamera->position().y - bus().position().y, 30.0f);
}

TEST(CameraViewStore, AnUnknownStoredViewShowsTheChaseViewAndIsNotOverwritten) {
    auto prefs = std::make_shared<kb::MemoryPrefs>();
    kb::installPrefs(prefs);
    prefs->setInt(kb::CameraModes::kViewKey, 7);
    kb::Engine engine;
    kb::GameObject* rig = engine.createObject("rig");
    auto* views = rig->addComponent<kb::CameraModes>();
    EXPECT_EQ(views->view(), kb::CameraView::Chase);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(prefs->getInt(kb::CameraModes::kViewKey), 7);
}

TEST_F(Guidance, GoalsCardStatesTheRouteAndTheCompletePanelSaysHowItWent) {
    // The card shows at the start with the route's own numbers, and goes on its own.
    kb::GameObject& card = widget("GoalsCard");
    LevelGoals& goals = only<LevelGoals>();
    EXPECT_EQ(goals.goalsText->text, "Serve " + std::to_string(route().bays.size()) + " stops\nCollect " +
                                         std::to_string(route().plan.scoreTarget) +
                                         " points and 1 star\nUnder 15 hits, then the finish");
    ASSERT_TRUE(engine.runUntil([&] { return !card.activeSelf(); }, goals.cardSeconds, l1::kFrame));

    auto* v = bus().getComponent<vehicleScript>();
    v->gems = 300;
    v->star = 1;
    store->setInt("cash", store->getInt("cash", 2500) + 240);
    panel("CompletePanel").setActive(true);
    const std::string summary = panel("CompletePanel").find("Hint")->getComponent<kb::Text>()->text;
    EXPECT_EQ(summary.rfind("Fares 240   Time 0:", 0), 0u) << summary;
    // The route places one star: one slot beside "Stars found", lit, not one of three.
    kb::GameObject& complete = panel("CompletePanel");
    EXPECT_TRUE(complete.find("StarsCaption")->activeSelf());
    EXPECT_TRUE(complete.find("StarSlot0")->activeSelf());
    EXPECT_TRUE(complete.find("Star0")->activeSelf());
    for (const char* none : {"StarSlot1", "StarSlot2", "Star1", "Star2"})
        EXPECT_EQ(complete.find(none), nullptr) << none;
    // The row its file keeps for them holds the slot, beside the caption, inside the card.
    const auto nodes = kb::render::layoutCanvases(engine, {540.0f, 960.0f});
    auto rectOf = [&](const char* name) {
        const kb::render::UiNode* n = kb::render::nodeOf(nodes, complete.find(name));
        EXPECT_NE(n, nullptr) << name;
        return n ? kb::render::screenCorners(*n) : std::array<kb::Vec2, 4>{};
    };
    const auto caption = rectOf("StarsCaption");
    const auto slot = rectOf("StarSlot0");
    const auto panelCard = rectOf("Card");
    EXPECT_GT(slot[0].x, caption[1].x);
    EXPECT_GT(slot[0].x, panelCard[0].x);
    EXPECT_LT(slot[1].x, panelCard[1].x);
    // The HUD's "Next" stands in its place on the panel, beside "Menu".
    kb::GameObject* next = complete.find("Next");
    ASSERT_NE(next, nullptr);
    const auto nextAt = rectOf("Next");
    const auto menuAt = rectOf("CompleteMenu");
    EXPECT_NEAR(nextAt[0].y, menuAt[0].y, 0.5f);
    EXPECT_GT(nextAt[0].x, menuAt[1].x);
}

TEST_F(Guidance, TheFinishShowsFromTheStartAsAPreviewUntilItGoesLive) {
    kb::GameObject& sign = route().completeSign.required();
    kb::GameObject* finish = sign.find("Finish");
    ASSERT_NE(finish, nullptr);
    ASSERT_FALSE(finish->activeInHierarchy());
    kb::GameObject* preview = engine.find("FinishPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR(glm::length(preview->position() - finish->position()), 0.0f, 1e-3f);
    int looks = 0;
    for (const kb::GameObject* part : preview->children()) {
        EXPECT_TRUE(part->activeSelf()) << part->name();
        EXPECT_EQ(part->getComponent<kb::BoxCollider>(), nullptr) << part->name();  // looks only
        looks += part->name() != "MapPin";
    }
    EXPECT_GT(looks, 0);

    sign.setActive(true);  // the route is served: the real finish shows
    frame();
    for (const kb::GameObject* part : preview->children())
        EXPECT_EQ(part->activeSelf(), part->name() == "MapPin") << part->name();
}

TEST(LevelWords, GoalsAndSummary) {
    EXPECT_EQ(LevelGoals::summaryLine(1210, 754.9), "Fares 1210   Time 12:34");
    EXPECT_EQ(LevelGoals::goalsLine({1, 100, 0, 15}),
              "Serve 1 stop\nCollect 100 points\nUnder 15 hits, then the finish");
    // Each truck mode names its own task.
    const std::pair<int, const char*> tasks[] = {{0, "Serve 3 stops"},
                                                 {1, "Park in 3 bays"},
                                                 {2, "Deliver the cargo to 3 stops"},
                                                 {3, "Couple the trailer, then 3 stops"}};
    for (const auto& [mode, task] : tasks)
        EXPECT_EQ(LevelGoals::goalsLine({3, 250, 1, 15, mode}),
                  std::string(task) + "\nCollect 250 points and 1 star\nUnder 15 hits, then the finish");
}

TEST(HudReadoutsRules, GearAndHitColours) {
    struct GearCase {
        float speed;
        bool reverse, throttle;
        Gear gear;
    };
    const GearCase gears[] = {{0.0f, false, false, Gear::Neutral},  {0.0f, false, true, Gear::Drive},
                              {5.0f, false, false, Gear::Drive},    {0.0f, true, true, Gear::Reverse},
                              {-2.0f, false, false, Gear::Reverse}, {0.1f, true, false, Gear::Neutral}};
    for (const GearCase& c : gears)
        EXPECT_EQ(HudReadouts::gearOf(c.speed, c.reverse, c.throttle), c.gear)
            << c.speed << c.reverse << c.throttle;
    EXPECT_EQ(HudReadouts::hitsColor(9), kb::colors::white);
    EXPECT_EQ(HudReadouts::hitsColor(10), HudReadouts::hitsColor(12));
    EXPECT_NE(HudReadouts::hitsColor(10), kb::colors::white);
    EXPECT_NE(HudReadouts::hitsColor(13), HudReadouts::hitsColor(12));
    EXPECT_EQ(HudReadouts::hitsColor(13), HudReadouts::hitsColor(15));
}

TEST_F(Guidance, SpeedGearAndReverseLightsFollowTheBus) {
    HudReadouts& readouts = only<HudReadouts>();
    auto* body = bus().getComponent<kb::Rigidbody>();
    body->setVelocity(-bus().forward() * 2.0f);
    frame();
    EXPECT_EQ(readouts.gearText->text, "R");
    EXPECT_EQ(readouts.speedText->text, std::to_string(static_cast<int>(std::lround(readouts.speedKmh()))));
    int glowing = 0;
    for (const kb::GameObject* c : bus().children())
        if (c->name() == "ReverseLight")
            glowing += c->getComponent<kb::MeshRenderer>()->material()->color().r > 0.9f;
    EXPECT_EQ(glowing, 2);
}

// ---------------------------------------------------------------- the path the wheels take

TEST(PathPoint, FollowsTheTurningCircleOfTheWheelAngle) {
    const kb::VehicleTuning bus = kb::VehicleTuning::bus();
    const float radius = bus.wheelbase() / std::tan(glm::radians(30.0f));
    const kb::Vec2 axle{0.0f, bus.rearAxle};
    const float quarter = radius * 1.5707963f;
    struct Case {
        float steer, travel;
        kb::Vec2 axleEnds;  // where the rear axle's centre ends, in the frame at the start
    } cases[] = {
        {0.0f, 8.0f, {0.0f, bus.rearAxle + 8.0f}},
        {0.0f, -8.0f, {0.0f, bus.rearAxle - 8.0f}},
        {30.0f, quarter, {radius, bus.rearAxle + radius}},
        {-30.0f, quarter, {-radius, bus.rearAxle + radius}},
        // Backing up with the wheels to the right, the tail goes to the right.
        {30.0f, -quarter, {radius, bus.rearAxle - radius}},
    };
    for (const Case& c : cases) {
        const kb::Vec2 at = pathPoint(bus, c.steer, axle, c.travel);
        EXPECT_NEAR(at.x, c.axleEnds.x, 1e-3f) << c.steer << " " << c.travel;
        EXPECT_NEAR(at.y, c.axleEnds.y, 1e-3f) << c.steer << " " << c.travel;
    }
    // The body turns as one: a front corner keeps its distance from the turning centre and the axle.
    const kb::Vec2 centre{radius, bus.rearAxle}, corner{-1.25f, 6.0f};
    for (float travel : {-10.0f, 3.0f, 10.0f}) {
        const kb::Vec2 c = pathPoint(bus, 30.0f, corner, travel), a = pathPoint(bus, 30.0f, axle, travel);
        EXPECT_NEAR(glm::length(c - centre), glm::length(corner - centre), 1e-3f) << travel;
        EXPECT_NEAR(glm::length(c - a), glm::length(corner - axle), 1e-3f) << travel;
    }
}

TEST_F(Guidance, ThePathGuideNearTheBayFollowsTheWheelsAndHidesWhenFastOrFar) {
    PathGuide& guide = only<PathGuide>();
    const kb::GameObject& marking = bay(1).ParkRenderer->gameObject();
    auto* body = bus().getComponent<kb::Rigidbody>();
    auto* vehicle = bus().getComponent<kb::Vehicle>();
    ASSERT_TRUE(vehicle);
    auto standBefore = [&](float metres) {
        kb::Vec3 at = marking.transformPoint({0.0f, 0.0f, -metres});
        at.y = bus().position().y;
        body->setPosition(at);
        body->setRotation(marking.rotation());
        body->setVelocity(kb::Vec3{0.0f});
    };
    const std::size_t perSide = guide.dashes.size() / 2;
    ASSERT_GE(perSide, 2u);
    // Each corner's dashes in the bus's frame: the first and the last.
    auto dash = [&](std::size_t side, std::size_t k) {
        return bus().inverseTransformPoint(guide.dashes[side * perSide + k]->position());
    };

    struct Case {
        const char* what;
        float steer;
        bool reverse;  // asked for, with the pedal down
        bool behind;   // where the path lies
        float bends;   // sign of the sideways run from the first dash to the last
        bool inBay;
    } cases[] = {
        {"straight", 0.0f, false, false, 0.0f, true},
        {"right", 1.0f, false, false, 1.0f, false},
        {"left", -1.0f, false, false, -1.0f, false},
        {"backing, wheels right", 1.0f, true, true, 1.0f, false},
        {"backing straight", 0.0f, true, true, 0.0f, true},
        {"stopped between two moves back, wheels left", -1.0f, false, true, -1.0f, false},
    };
    body->setKinematic(true);  // held where it is put
    for (const Case& c : cases) {
        standBefore(c.behind ? -14.0f : 14.0f);
        kb::VehicleInput in;
        in.steer = c.steer;
        in.reverse = c.reverse;
        in.throttle = c.reverse ? 0.5f : 0.0f;
        vehicle->setScriptedInput(in);
        runSeconds(0.3);
        ASSERT_TRUE(guide.showing()) << c.what;
        EXPECT_EQ(guide.endsInBay(), c.inBay) << c.what;
        const kb::Color glow = guide.paint->getColor("_EmissionColor");
        EXPECT_EQ(glow.g > 0.7f && glow.r < 0.4f, c.inBay) << c.what;  // green, else amber
        EXPECT_LT(guide.paint->color().a, 1.0f) << c.what;
        for (std::size_t side = 0; side < 2; ++side) {
            const kb::Vec3 first = dash(side, 0), last = dash(side, perSide - 1);
            const float halfLength = vehicle->tuning().bodySize.z * 0.5f;
            // Ahead of the nose, or behind the tail when reversing, and further on along the path.
            if (c.behind) {
                EXPECT_LT(first.z, -halfLength) << c.what;
                EXPECT_LT(last.z, first.z) << c.what;
            } else {
                EXPECT_GT(first.z, halfLength) << c.what;
                EXPECT_GT(last.z, first.z) << c.what;
            }
            const float across = last.x - first.x;
            if (c.bends == 0.0f)
                EXPECT_NEAR(across, 0.0f, 0.05f) << c.what;
            else
                EXPECT_GT(across * c.bends, 1.0f) << c.what;
            EXPECT_EQ(first.x < 0.0f, side == 0) << c.what;  // the left corner's, then the right's
            EXPECT_NEAR(guide.dashes[side * perSide]->position().y, marking.position().y, 0.2f) << c.what;
        }
    }
    auto drawn = [&] {
        int n = 0;
        for (const auto& d : guide.dashes) n += d->activeInHierarchy();
        return n;
    };
    EXPECT_EQ(drawn(), static_cast<int>(guide.dashes.size()));
    // Fast, or far from the bay: nothing of it is drawn.
    vehicle->setScriptedInput({});
    body->setKinematic(false);
    standBefore(14.0f);
    body->setVelocity(bus().forward() * 5.0f);
    frame();
    EXPECT_FALSE(guide.showing());
    EXPECT_EQ(drawn(), 0);
    standBefore(60.0f);
    frame();
    EXPECT_FALSE(guide.showing());
    EXPECT_EQ(drawn(), 0);
    standBefore(14.0f);
    frames(3);
    EXPECT_TRUE(guide.showing());
}

class NoPathGuide : public GuidedLevel {};

TEST_F(NoPathGuide, AnEnvironmentCanSwitchItOff) {
    content::GameplayOptions options = content::shippedGameplayOptions(true);
    options.configure.push_back([](content::GameplayOptions& o) { o.environment.pathGuide = false; });
    startLevel(options);
    frame();
    EXPECT_EQ(engine.findObjectOfType<PathGuide>(), nullptr);
    EXPECT_NE(engine.findObjectOfType<ParkingGuidance>(), nullptr);
}

}  // namespace

// ---------------------------------------------------------------- what to do next in the bay

namespace correction {

struct Case {
    const char* what;
    std::array<bool, 6> flags;  // t0 t1 t2 t3 tFront tBack
    kb::Vec3 centre;            // the body's centre in the marking's frame
    float headingDegrees;       // the nose turned right: positive
    std::string words;
    ParkingCorrection::Way way;
};

TEST(ParkingCorrection, NamesTheMissingCorrectionFromTheFlags) {
    using Way = ParkingCorrection::Way;
    const std::vector<Case> cases = {
        {"short of the spot",
         {false, false, true, true, false, true},
         {0, 0, -0.8f},
         0,
         "a little forward",
         Way::Forward},
        {"well short",
         {false, false, false, false, false, false},
         {0, 0, -6.2f},
         0,
         "forward 6 m",
         Way::Forward},
        {"past the spot", {true, true, false, false, true, false}, {0, 0, 1.2f}, 0, "back up 1 m", Way::Back},
        {"well past", {false, false, false, false, false, false}, {0, 0, 3.4f}, 0, "back up 3 m", Way::Back},
        {"off to the right, on the way in",
         {false, true, true, false, false, false},
         {0.9f, 0, -4.0f},
         0,
         "steer left",
         Way::Left},
        {"off to the left, on the way in",
         {true, false, false, true, false, false},
         {-0.9f, 0, -4.0f},
         0,
         "steer right",
         Way::Right},
        {"off to the left, already turned in enough",
         {true, false, false, true, false, false},
         {-0.9f, 0, -4.0f},
         11.0f,
         "forward 4 m",
         Way::Forward},
        {"off to the side and level with the spot: far enough back to come in again",
         {true, false, false, true, true, true},
         {-0.9f, 0, 0.1f},
         0,
         "back up 9 m",
         Way::Back},
        {"parallel beside the spot a width to the left, a little short",
         {false, false, false, false, false, false},
         {-2.6f, 0, -2.0f},
         0,
         "back up 14 m",
         Way::Back},
        {"a width to the left with room ahead to steer across: how far across",
         {false, false, false, false, false, false},
         {-2.6f, 0, -14.0f},
         0,
         "steer right: 3 m across",
         Way::Right},
        {"a lane to the left with a bus length ahead: too little to cross, back up with room to spare",
         {false, false, false, false, false, false},
         {-3.3f, 0, -12.0f},
         0,
         "back up 5 m",
         Way::Back},
        {"parallel beside the spot half a width to the right: steering in still works",
         {false, false, false, false, false, false},
         {1.65f, 0, -6.6f},
         -3.0f,
         "steer left: 2 m across",
         Way::Left},
        {"ends in, the tail off to the left",
         {true, true, false, true, true, true},
         {-0.3f, 0, 0.0f},
         3.0f,
         "steer right",
         Way::Right},
        {"ends in, the nose off to the right",
         {false, true, true, true, true, true},
         {0.2f, 0, 0.0f},
         2.0f,
         "steer left",
         Way::Left},
        {"turned in the bay",
         {true, false, true, false, true, true},
         {0, 0, -0.2f},
         -9.0f,
         "steer right",
         Way::Right},
        {"wrong way round",
         {true, true, true, true, false, false},
         {0, 0, 0},
         180.0f,
         "Wrong way round: turn the bus",
         Way::None},
        {"in place", {true, true, true, true, true, true}, {0, 0, 0}, 0, "Hold still", Way::None},
    };
    for (const Case& c : cases) {
        ParkingManager bay;
        bool* flags[] = {&bay.t0, &bay.t1, &bay.t2, &bay.t3, &bay.tFront, &bay.tBack};
        for (int k = 0; k < 6; ++k) *flags[k] = c.flags[static_cast<std::size_t>(k)];
        const float h = glm::radians(c.headingDegrees);
        const ParkingCorrection got = parkingCorrection(bay, c.centre, {std::sin(h), 0.0f, std::cos(h)});
        EXPECT_EQ(got.words, c.words) << c.what;
        EXPECT_EQ(got.way, c.way) << c.what;
        // The bay's own flags are only read.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(*flags[k], c.flags[static_cast<std::size_t>(k)]) << c.what;
    }
    ParkingManager done;
    done.FinisheD = true;
    EXPECT_EQ(parkingCorrection(done, {0, 0, -5}, {0, 0, 1}), ParkingCorrection{});
}

}  // namespace correction

TEST_F(Guidance, TheOutlineShowsWhereTheBodyMustStandAndTheHintWhatIsMissing) {
    ParkingManager& b = bay(1);
    frame();
    const kb::GameObject& marking = b.ParkRenderer->gameObject();
    const kb::Vec3 body = bus().find("collider")->getComponent<kb::BoxCollider>()->size();
    // The side edges stand a body's width apart, the end edges a body's length, centred on the marking.
    const auto& outline = guidance().outline;
    const kb::Vec3 left = marking.inverseTransformPoint(outline[0]->position());
    const kb::Vec3 right = marking.inverseTransformPoint(outline[1]->position());
    const kb::Vec3 tail = marking.inverseTransformPoint(outline[2]->position());
    const kb::Vec3 nose = marking.inverseTransformPoint(outline[3]->position());
    EXPECT_NEAR(right.x - left.x, body.x, 1e-3f);
    EXPECT_NEAR(nose.z - tail.z, body.z, 1e-3f);
    EXPECT_NEAR(left.x + right.x, 0.0f, 1e-3f);
    EXPECT_NEAR(nose.z + tail.z, 0.0f, 1e-3f);
    for (const auto& edge : outline) EXPECT_TRUE(edge->activeInHierarchy());

    // Standing behind the bay, lined up: go forward.
    bus().getComponent<kb::Rigidbody>()->setKinematic(true);
    bus().setPositionAndRotation(b.gameObject().transformPoint({0.0f, 0.0f, -9.0f}),
                                 b.gameObject().rotation());
    runSeconds(0.2);
    kb::GameObject& hint = guidance().hintBox.required();
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_EQ(guidance().correction().way, ParkingCorrection::Way::Forward);
    EXPECT_EQ(guidance().hintText->text, guidance().correction().words);
    EXPECT_EQ(guidance().hintText->text.rfind("forward ", 0), 0u) << guidance().hintText->text;
    // Far away it says nothing; the arrow to the stop guides there.
    bus().setPosition(b.gameObject().transformPoint({0.0f, 0.0f, -80.0f}));
    runSeconds(0.2);
    EXPECT_FALSE(hint.activeSelf());
}

TEST_F(Guidance, TheTopViewKeepsItsHeightAndHeadingAndFramesTheBusAndTheBay) {
    click("CameraView");
    kb::CameraModes& views = *level().mainCamera->getComponent<kb::CameraModes>();
    ASSERT_EQ(views.view(), kb::CameraView::Overhead);
    const kb::Camera& camera = *level().mainCamera->getComponent<kb::Camera>();
    ParkingManager& b = bay(1);
    driveTo(1);
    float lowest = 1e9f, highest = -1e9f, worstTurn = 0.0f;
    const kb::Vec3 up = views.overheadUp();
    int framed = 0, near = 0;
    for (int i = 0; i < 60 * 40 && !b.FinisheD; ++i) {
        frame();
        const float height = level().mainCamera->position().y - bus().position().y;
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
        worstTurn = std::max(
            worstTurn, glm::degrees(std::acos(std::clamp(glm::dot(views.overheadUp(), up), -1.0f, 1.0f))));
        // Near the bay, the bus's corners and then the marking's too show clear of the HUD's bars on a
        // 540 x 960 screen; further off (backing up for another go) the marking stays clear of them and
        // the bus's middle stays on the screen.
        const float d = glm::length(bus().position() - b.gameObject().position());
        if (d > 30.0f) continue;
        bool all = true;
        auto shows = [&](kb::Vec3 p, float top, float bottom) {
            const auto s = camera.toScreen(p, {540.0f, 960.0f});
            all = all && s && s->x > 0 && s->x < 540 && s->y > top && s->y < bottom;
        };
        const kb::Vec3 half = b.ParkRenderer->size * 0.5f;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                shows(b.ParkRenderer->gameObject().transformPoint({sx * half.x, 0, sz * half.z}), 92, 778);
                if (d <= 14.0f) shows(bus().transformPoint({sx * 1.25f, 0, sz * 6.0f}), 92, 778);
            }
        shows(bus().position(), 0, 960);
        ++near;
        framed += all;
    }
    EXPECT_TRUE(b.FinisheD);
    EXPECT_LT(highest - lowest, 0.5f);  // no zooming by itself
    EXPECT_LT(worstTurn, 0.5f);         // the bay's way up all along, however the bus turns
    EXPECT_GT(near, 30);
    EXPECT_EQ(framed, near);
}

TEST_F(Guidance, NoViewEndsInsideAWall) {
    // A wall just ahead of the nose and one just behind the bus, standing scenery as tall as a house.
    kb::GameObject& scenery = gm().CityEnvironment.required();
    for (float z : {7.0f, -14.0f}) {
        kb::GameObject* wall = engine.createObject("Wall", &scenery);
        wall->setPositionAndRotation(bus().transformPoint({0.0f, 10.0f, z}), bus().rotation());
        wall->addComponent<kb::BoxCollider>(kb::Vec3{30.0f, 20.0f, 1.0f});
    }
    frame();
    kb::GameObject& camera = *level().mainCamera;
    auto inside = [&] {
        for (kb::GameObject* w : scenery.children())
            if (w->name() == "Wall") {
                const kb::Vec3 local = w->inverseTransformPoint(camera.position());
                if (std::fabs(local.x) < 15.0f && std::fabs(local.y) < 10.0f &&
                    std::fabs(local.z) < 0.5f + 0.1f)
                    return true;
                // Beyond the wall, seen from the bus: the view would show the wall's back.
                const kb::Vec3 bus_ = w->inverseTransformPoint(bus().position());
                if (local.z * bus_.z < 0.0f) return true;
            }
        return false;
    };
    for (int view = 0; view < 3; ++view) {
        SCOPED_TRACE(kb::CameraModes::label(level().mainCamera->getComponent<kb::CameraModes>()->view()));
        runSeconds(1.5);
        if (view != 1) {
            EXPECT_FALSE(inside());  // the top view looks down from far above any wall
        }
        click("CameraView");
    }
}
