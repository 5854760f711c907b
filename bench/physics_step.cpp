// One physics step of a level-sized world: the bus driving laps, passengers walking (capsules that set
// their own velocity) across its way, 200 static boxes of scenery and a bay's six trigger volumes.
// The bare step is the yardstick the per-frame budget of the game is measured against.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace {

using kb::Vec3;

// Walks back and forth along x, turning every two seconds, by setting its body's velocity each step.
class Walker : public kb::Component {
  public:
    kb::Rigidbody* body = nullptr;
    int steps = 0;

  protected:
    void onPhysicsStep() override {
        Vec3 v = body->velocity();
        v.x = (steps++ / 100) % 2 == 0 ? 1.5f : -1.5f;
        body->setVelocity(v);
    }
};

// Keeps the bus lapping a circle at about 30 km/h.
void lap(kb::Vehicle& bus) {
    bus.setScriptedInput({.throttle = bus.speed() < 8.0f ? 0.6f : 0.0f, .steer = 0.6f});
}

class LapDriver : public kb::Component {
  public:
    kb::Vehicle* bus = nullptr;

  protected:
    void onPhysicsStep() override { lap(*bus); }
};

struct Level {
    kb::Engine engine;
    kb::PhysicsWorld* world = nullptr;
    kb::Vehicle* bus = nullptr;

    explicit Level(int passengers) {
        kb::GameObject* ground = engine.createObject("ground");
        ground->setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<kb::BoxCollider>(Vec3{1000.0f, 1.0f, 1000.0f});

        // Scenery on a grid, clear of the bus's laps around the origin.
        int placed = 0;
        for (int i = -12; i <= 12 && placed < 200; ++i) {
            for (int j = -12; j <= 12 && placed < 200; ++j) {
                const Vec3 at{static_cast<float>(i) * 12.0f, 1.0f, static_cast<float>(j) * 12.0f};
                if (glm::length(at) < 80.0f) continue;
                kb::GameObject* box = engine.createObject("scenery");
                box->setPosition(at);
                box->addComponent<kb::BoxCollider>(Vec3{3.0f, 2.0f, 3.0f});
                ++placed;
            }
        }
        // A bay: four corners and two end markers.
        for (int k = 0; k < 6; ++k) {
            kb::GameObject* marker = engine.createObject("bay marker");
            marker->setPosition({40.0f + (k % 2) * 3.0f, 0.5f, static_cast<float>(k / 2) * 6.0f});
            marker->addComponent<kb::BoxCollider>(Vec3{0.5f, 1.0f, 0.5f}, Vec3{0.0f}, true);
        }
        // Passengers walking across the bus's lap, which it shoves aside once a lap.
        for (int p = 0; p < passengers; ++p) {
            kb::GameObject* person = engine.createObject("passenger");
            person->setPosition(
                {26.0f + static_cast<float>(p % 5), 0.9f, 26.0f + static_cast<float>(p / 5) * 2.0f});
            person->addComponent<kb::CapsuleCollider>(0.3f, 1.8f);
            auto* rb = person->addComponent<kb::Rigidbody>();
            rb->setMass(70.0f);
            rb->setConstraints(kb::FreezeRotation);
            person->addComponent<Walker>()->body = rb;
        }
        kb::GameObject* root = engine.instantiate(kb::vehicleTemplate(), Vec3{0.0f}, kb::Quat{1, 0, 0, 0});
        bus = root->getComponent<kb::Vehicle>();
        root->addComponent<LapDriver>()->bus = bus;
        world = &kb::PhysicsWorld::of(engine);
        engine.runFrames(200, 0.02);  // settle and get going
    }
};

// The simulation alone: sync, Bullet's step, contacts and their callbacks; the bus's controls are set
// as its own per-step call would.
void BM_PhysicsStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        lap(*level.bus);
        level.bus->applyInput(0.02f);
        level.world->physicsStep(0.02);
    }
    state.counters["kmh"] = level.bus->speedKmh();
    state.counters["bodies"] = level.world->bodyCount();
    state.counters["pairs"] = level.world->touchingPairs();
}
// 20 passengers: the worst stop; 4: a usual one.
BENCHMARK(BM_PhysicsStep)->Arg(20)->Arg(4)->Unit(benchmark::kMicrosecond);

// A whole engine frame with exactly one step: the per-step callbacks (vehicle, walkers) on top.
void BM_FrameWithOneStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) level.engine.frame(0.02);
    state.counters["kmh"] = level.bus->speedKmh();
}
BENCHMARK(BM_FrameWithOneStep)->Arg(20)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
