// What the vehicles' looks do while the game runs: glass gives back more of the sky the flatter it is
// seen, glints when the sun's reflection reaches the eye and shows the cabin's light; tyres throw up
// dust off the road and leave marks only braking hard. None of it touches the level's seeded dice.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/lighting.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/collider.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "vehicles/glass_sheen.hpp"
#include "vehicles/tyre_trails.hpp"
#include "world/meshes.hpp"
#include "world/road_surface.hpp"

namespace content {
namespace {

constexpr double kFrame = 1.0 / 60.0;

float brightness(kb::Color c) {
    return c.r + c.g + c.b;
}

struct GlassScene {
    kb::Engine engine;
    kb::Lighting* light = &engine.createObject("Light")->addComponent<kb::SceneLighting>()->lighting;
    kb::GameObject* eye = engine.createObject("Eye");
    kb::GameObject* vehicle = engine.createObject("Vehicle");
    kb::GameObject* pane = block(*vehicle, "Pane", {0.05f, 1.0f, 1.0f}, kb::Vec3{0.0f}, kGlass);
    kb::GameObject* body = block(*vehicle, "Body", {0.05f, 1.0f, 1.0f}, {0.0f, 2.0f, 0.0f}, kTrim);
    GlassSheen* sheen = nullptr;

    GlassScene() {
        eye->setTag("MainCamera");
        eye->addComponent<kb::Camera>();
        light->skyGradient = true;
        light->glassSheen = 0.5f;
        light->toSun = {0.0f, 1.0f, 0.0f};
        sheen = addGlassSheen(*vehicle);
    }
    // The pane's glow seen from `at`.
    kb::Color seenFrom(kb::Vec3 at) {
        eye->setPosition(at);
        engine.runFrames(2, kFrame);  // worked out every other frame
        return pane->getComponent<kb::MeshRenderer>()->material()->getColor("_EmissionColor");
    }
};

TEST(GlassSheen, ReflectsMoreSeenFlatGlintsWithTheSunAndShowsTheCabinLight) {
    GlassScene s;
    ASSERT_NE(s.sheen, nullptr);
    ASSERT_EQ(s.sheen->panes.size(), 1u) << "only the glass";
    const float headOn = brightness(s.seenFrom({10.0f, 0.0f, 0.0f}));
    const float flat = brightness(s.seenFrom({1.0f, 0.0f, 20.0f}));
    EXPECT_GT(headOn, 0.0f);
    EXPECT_GT(flat, 1.5f * headOn) << "seen flat, glass is a mirror";
    // Either side of the pane faces out.
    EXPECT_NEAR(brightness(s.seenFrom({-10.0f, 0.0f, 0.0f})), headOn, 1e-3f);
    // The sun where its reflection meets the eye.
    const float withoutGlint = brightness(s.seenFrom({10.0f, 0.0f, 10.0f}));
    s.light->toSun = glm::normalize(kb::Vec3{1.0f, 0.0f, -1.0f});
    EXPECT_GT(brightness(s.seenFrom({10.0f, 0.0f, 10.0f})), withoutGlint + 0.3f);
    s.light->cabinLight = {0.4f, 0.3f, 0.2f, 1.0f};
    const kb::Color lit = s.seenFrom({10.0f, 0.0f, 0.0f});
    EXPECT_GE(lit.r, 0.4f);
    EXPECT_GE(lit.b, 0.2f);
    EXPECT_FALSE(s.body->getComponent<kb::MeshRenderer>()->material()->hasProperty("_EmissionColor"));
    s.light->glassSheen = 0.0f;
    s.light->cabinLight = kb::colors::black;
    EXPECT_LT(brightness(s.seenFrom({1.0f, 0.0f, 20.0f})), 1e-3f) << "no sheen: plain glass";
}

// A flat pane (the bus's side glazing) faces along its own up, wherever it is turned: seen head on it
// gives back less of the sky than seen flat, like a box pane.
TEST(GlassSheen, AFlatPaneFacesAlongItsUp) {
    GlassScene s;
    kb::GameObject* side =
        meshPart(*s.vehicle, "Windows", kb::MeshShape::Plane, {1.0f, 0.02f, 1.0f}, kb::Vec3{0.0f}, kGlass);
    side->setLocalEulerAngles({0.0f, 0.0f, -90.0f});  // facing +x
    s.pane->setActive(false);
    s.sheen = addGlassSheen(*s.vehicle);
    auto seenFrom = [&](kb::Vec3 at) {
        s.eye->setPosition(at);
        s.engine.runFrames(2, kFrame);
        return brightness(side->getComponent<kb::MeshRenderer>()->material()->getColor("_EmissionColor"));
    };
    const float headOn = seenFrom({10.0f, 0.0f, 0.0f});
    EXPECT_GT(headOn, 0.0f);
    EXPECT_GT(seenFrom({1.0f, 0.0f, 20.0f}), 1.5f * headOn);
}

// A flat world with a straight road `across` metres to the side of where the vehicle starts (0: under
// it), running along +z.
struct Road {
    kb::Engine engine;
    kb::GameObject* vehicle = nullptr;
    TyreTrails* trails = nullptr;

    Road(float dust, float across) {
        kb::GameObject* ground = engine.createObject("ground");
        ground->setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<kb::BoxCollider>(kb::Vec3{2000.0f, 1.0f, 2000.0f});
        LevelPlan plan;
        plan.road.pieces = {RoadPiece{PieceType::Straight, 400.0f}};
        kb::GameObject* route = engine.createObject("Route");
        route->setPosition({across, 0.0f, -20.0f});
        route->addComponent<RoadSurface>(plan, std::vector<RouteStop>{});
        vehicle = engine.instantiate(kb::vehicleTemplate(), kb::Vec3{0.0f}, kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        kb::VehicleShape shape;
        shape.dust = dust;
        trails = addTyreTrails(*vehicle, shape, kb::VehicleTuning::bus());
    }
    void drive(float throttle, float brake, double seconds) {
        kb::VehicleInput in;
        in.throttle = throttle;
        in.brake = brake;
        vehicle->getComponent<kb::Vehicle>()->setScriptedInput(in);
        engine.runFor(seconds, kFrame);
    }
};

TEST(TyreTrails, DustOffTheRoadMarksOnlyBrakingHardAndTheDiceLeftAlone) {
    kb::Random::seed(21);
    const int expected = kb::Random::range(0, 1000000);
    kb::Random::seed(21);
    Road off(1.0f, 30.0f);
    ASSERT_NE(off.trails, nullptr);
    off.drive(1.0f, 0.0f, 4.0f);
    EXPECT_GT(off.trails->puffsShowing(), 3) << "dust behind, off the road";
    EXPECT_EQ(off.trails->marksShowing(), 0) << "no marks without braking";
    off.drive(0.0f, 1.0f, 1.5f);
    EXPECT_GT(off.trails->marksShowing(), 2) << "a hard stop marks the ground";
    // Marks lie on the ground behind where the wheels were, and fade away.
    for (const kb::GameObject* mark : off.engine.find(off.vehicle->name() + " tyre trails")->children())
        if (mark->name() == "TyreMark") {
            EXPECT_LT(std::abs(mark->position().y), 0.1f);
            EXPECT_LT(mark->position().z, off.vehicle->position().z);
        }
    off.engine.runFor(off.trails->markSeconds + 0.5, kFrame);
    EXPECT_EQ(off.trails->marksShowing(), 0);
    EXPECT_EQ(off.trails->puffsShowing(), 0);
    EXPECT_EQ(kb::Random::range(0, 1000000), expected);

    // On the road only wheels spinning away from a standstill raise dust; cruising raises none.
    Road on(1.0f, 0.0f);
    on.drive(1.0f, 0.0f, 4.0f);
    EXPECT_EQ(on.trails->puffsShowing(), 0);
    // A bus raises no dust anywhere, and braking gently leaves no mark.
    Road bus(0.0f, 30.0f);
    bus.drive(1.0f, 0.0f, 4.0f);
    bus.drive(0.0f, 0.3f, 1.5f);
    EXPECT_EQ(bus.trails->puffsShowing(), 0);
    EXPECT_EQ(bus.trails->marksShowing(), 0);
}

TEST(RoadSurface, TellsTheCarriagewayFromTheVergeAlongTheRoadAndBesideItsStops) {
    kb::Engine engine;
    LevelPlan plan;
    plan.road.pieces = {RoadPiece{PieceType::Straight, 100.0f}};
    RouteStop stop;
    stop.at = 50.0f;
    stop.offset = stopOffset(plan.road, StopSide::Right);
    kb::GameObject* route = engine.createObject("Route");
    route->setPosition({100.0f, 0.0f, 0.0f});
    route->setEulerAngles({0.0f, 90.0f, 0.0f});  // running along +x
    const auto* road = route->addComponent<RoadSurface>(plan, std::vector<RouteStop>{stop});
    engine.runFrames(1, kFrame);
    EXPECT_EQ(RoadSurface::of(engine), road);
    const Carriageway c = carriagewayAt(plan.road, RoadPath(plan.road), 10.0f);
    // In the road's frame: (across, along), across + to the right.
    const std::pair<kb::Vec2, bool> cases[] = {
        {{0.0f, 10.0f}, true},
        {{-c.left + 0.1f, 30.0f}, true},
        {{-c.left - 1.5f, 30.0f}, false},
        {{c.right + 1.5f, 20.0f}, false},
        {{stop.offset, 50.0f}, true},  // in the lay-by
        {{c.right + 1.5f, 90.0f}, false},
    };
    for (const auto& [at, onRoad] : cases) {
        const kb::Vec3 world = route->transformPoint({at.x, 0.0f, at.y});
        EXPECT_EQ(road->onRoad(world), onRoad) << at.x << ", " << at.y;
    }
}

}  // namespace
}  // namespace content
