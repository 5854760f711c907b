// What the vehicles' looks do while the game runs: glass gives back more of the sky the flatter it is
// seen, glints when the sun's reflection reaches the eye and shows the cabin's light; tyres throw up
// dust driving hard and leave marks only braking hard. None of it touches the level's seeded dice.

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
        engine.runFrames(1, kFrame);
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

struct Road {
    kb::Engine engine;
    kb::GameObject* vehicle = nullptr;
    TyreTrails* trails = nullptr;

    explicit Road(float dust) {
        kb::GameObject* ground = engine.createObject("ground");
        ground->setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<kb::BoxCollider>(kb::Vec3{2000.0f, 1.0f, 2000.0f});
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

TEST(TyreTrails, DustDrivingHardMarksOnlyBrakingHardAndTheDiceLeftAlone) {
    kb::Random::seed(21);
    const int expected = kb::Random::range(0, 1000000);
    kb::Random::seed(21);
    Road r(1.0f);
    ASSERT_NE(r.trails, nullptr);
    r.drive(1.0f, 0.0f, 4.0f);
    EXPECT_GT(r.trails->puffsShowing(), 3) << "dust behind";
    EXPECT_EQ(r.trails->marksShowing(), 0) << "no marks without braking";
    r.drive(0.0f, 1.0f, 1.5f);
    EXPECT_GT(r.trails->marksShowing(), 2) << "a hard stop marks the road";
    // Marks lie on the road behind where the wheels were, and fade away.
    for (const kb::GameObject* mark : r.engine.find(r.vehicle->name() + " tyre trails")->children())
        if (mark->name() == "TyreMark") {
            EXPECT_LT(std::abs(mark->position().y), 0.1f);
            EXPECT_LT(mark->position().z, r.vehicle->position().z);
        }
    r.engine.runFor(r.trails->markSeconds + 0.5, kFrame);
    EXPECT_EQ(r.trails->marksShowing(), 0);
    EXPECT_EQ(r.trails->puffsShowing(), 0);
    EXPECT_EQ(kb::Random::range(0, 1000000), expected);

    // A bus raises no dust, and braking gently leaves no mark.
    Road bus(0.0f);
    bus.drive(1.0f, 0.0f, 4.0f);
    bus.drive(0.0f, 0.3f, 1.5f);
    EXPECT_EQ(bus.trails->puffsShowing(), 0);
    EXPECT_EQ(bus.trails->marksShowing(), 0);
}

}  // namespace
}  // namespace content
