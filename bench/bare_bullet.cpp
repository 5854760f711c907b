// The shipped level's frame beside the same world built directly in Bullet. The level runs with its
// game logic while the bus laps near its spawn point; then every collision object of that world (the
// same shapes, poses, triggers and pair filtering, the bus as a raycast vehicle whose wheel rays skip
// triggers) is rebuilt in a world of Bullet's own and stepped with the same controls. The static
// colliders are also copied 4x and 16x, far from the bus, to show what scenery costs per frame.
//
// Prints, after the benchmarks: the engine's frame against the bare step, the part of the frame
// spent outside Bullet's own step, and the frame at 4x and 16x the static colliders against 1x.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/world_detail.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/level_fixture.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"

namespace {

using kb::physics_detail::BodyRec;
using kb::physics_detail::ColliderRec;
using kb::physics_detail::WorldImpl;

// Shared by the level's frames and the bare world's steps, so both sides simulate the same slice
// of time per iteration.
constexpr double kStep = 0.02;  // one physics step per frame

// Laps the bus around at about 30 km/h through its input, as a player would.
class Lapper final : public kb::Component {
  public:
    kb::Ref<kb::Vehicle> bus;

  protected:
    void onPhysicsStep() override {
        // Full-lap control without a path: throttle is 0.6 below 8 m/s (28.8 km/h) and zero from
        // there up, while the constant half steer bends the drive into a circle.
        if (kb::Vehicle* v = bus.get())
            v->setScriptedInput({.throttle = v->speed() < 8.0f ? 0.6f : 0.0f, .steer = 0.5f});
    }
};

// Copies every static collider `copies - 1` times, each copy 2 km further along z than the last,
// beyond the ground and out of the bus's reach.
void multiplyScenery(kb::Engine& engine, int copies) {
    // The sources are gathered before the first copy is made, so the list is not walked while
    // objects are being created, and every copy comes from an original, not from an earlier copy.
    WorldImpl& w = kb::PhysicsWorld::of(engine).impl();
    std::vector<kb::Collider*> statics;
    for (const auto& c : w.colliders)
        if (c->component && c->placement == ColliderRec::Placement::Own && !c->owner)
            statics.push_back(c->component);
    // With copies = 1 nothing is added; with 4, k runs 1 to 3 and the copies stand 2,000, 4,000
    // and 6,000 along z from their source.
    for (int k = 1; k < copies; ++k) {
        for (kb::Collider* source : statics) {
            const kb::GameObject& from = source->gameObject();
            kb::GameObject* o = engine.createObject(from.name() + "Copy");
            o->setPosition(from.position() + kb::Vec3{0.0f, 0.0f, 2000.0f * static_cast<float>(k)});
            o->setRotation(from.rotation());
            const kb::ShapeDesc d = source->shape();
            // Each shape kind needs a case in the switch: the pointer is dereferenced straight
            // after it, so a kind without one would leave it null.
            kb::Collider* copy = nullptr;
            switch (d.kind) {
                case kb::ShapeDesc::Kind::Box:
                    copy = o->addComponent<kb::BoxCollider>(d.size);
                    break;
                case kb::ShapeDesc::Kind::Sphere:
                    copy = o->addComponent<kb::SphereCollider>(d.radius);
                    break;
                case kb::ShapeDesc::Kind::Capsule:
                    copy = o->addComponent<kb::CapsuleCollider>(d.radius, d.height);
                    break;
                case kb::ShapeDesc::Kind::Mesh:
                    copy = o->addComponent<kb::MeshCollider>(*d.vertices, *d.indices);
                    break;
            }
            copy->setCenter(source->center());
            copy->setTrigger(source->isTrigger());
            copy->setLayer(source->layer());
        }
    }
}

// The shipped gameplay scene, settled, with the bus lapping.
struct ShippedLevel {
    std::unique_ptr<kb::Engine> engine = std::make_unique<kb::Engine>();
    // Borrowed from the engine, so it is valid only while the engine lives.
    kb::PhysicsWorld* world = nullptr;

    // Prefs, global state and the random seed are set before the scene loads, so the frame and
    // bare-step runs start from the same state and differ only in the scenery count.
    explicit ShippedLevel(int sceneryCopies) {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        kb::Random::seed(1);
        content::registerScenes(*engine);
        engine->loadScene(content::kGameplayScene);
        // 400 frames of 0.02 s are 8 s of game time; the lapping input is attached only after
        // them.
        engine->runFrames(400, kStep);  // the intro hands over to the driving camera
        const content::GameplayBuild& level = content::gameplayBuild(*engine);
        kb::GameObject& bus =
            level.vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).required();
        bus.addComponent<Lapper>()->bus = bus.getComponent<kb::Vehicle>();
        world = &kb::PhysicsWorld::of(*engine);
        multiplyScenery(*engine, sceneryCopies);
        // Another 6 s of game time, so neither the start of the drive nor the creation of the
        // copies falls into the measurement.
        engine->runFrames(300, kStep);  // under way, copies placed
    }
    // The engine goes first, so its teardown still runs with the prefs installed.
    ~ShippedLevel() {
        engine.reset();
        kb::installPrefs(nullptr);
    }
};

// What a bare-Bullet program needs to filter pairs the way the level does: scenery never meets
// scenery, the parts of one body never meet, and layer pairs can be switched off.
struct Owner {
    // Used only as an identity: a body and the colliders it owns carry the same address, which is
    // how the filter recognises parts of one body.
    const void* body = nullptr;  // null for scenery
    // Picks the row in the mask table and also serves as a bit number, so it must stay within 0 to
    // 31.
    int layer = 0;
};

// Once installed, this callback replaces Bullet's own group and mask test for new pairs. It reads
// both user pointers unchecked, so every object needs its Owner before it enters the world. The
// mask table is borrowed from the level.
struct PairFilter final : btOverlapFilterCallback {
    const std::array<std::uint32_t, 32>* masks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a =
            static_cast<const Owner*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        const auto* b =
            static_cast<const Owner*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a->body && !b->body) return false;
        if (a->body == b->body) return false;
        // For layers 3 and 5 this reads bit 5 of masks[3]; a set bit lets the pair through.
        return ((*masks)[static_cast<std::size_t>(a->layer)] >> b->layer) & 1u;
    }
};

// Wheel rays that skip triggers and the vehicle's own body.
struct SolidRaycaster final : btVehicleRaycaster {
    btDynamicsWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    // A null return tells the raycast vehicle that the wheel touches nothing, and the result is
    // then left as it was. On a hit the fraction runs from 0 at `from` to 1 at `to`.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Closest final : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            Closest(const btVector3& f, const btVector3& t, const btCollisionObject* s)
                : ClosestRayResultCallback(f, t), self(s) {}
            // Replaces the callback's default group and mask test, so here only the object's
            // address and its no-contact-response flag, which marks triggers, decide.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
            }
        } ray(from, to, self);
        world->rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

// The level's world rebuilt in Bullet alone, sharing the level's (immutable) shapes.
struct BareWorld {
    // Declaration order matters from here to the world: each part is built from those above it,
    // and they are destroyed in reverse.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // Bullet keeps raw pointers to these owners, objects and bodies. Holding each through
    // unique_ptr keeps its address fixed while the vectors grow.
    std::vector<std::unique_ptr<Owner>> owners;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    SolidRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> bus;
    const btRaycastVehicle* source = nullptr;  // the level's vehicle, whose controls are copied

    explicit BareWorld(const WorldImpl& level) {
        filter.masks = &level.layerMasks;
        // Installed before anything is added, because Bullet may form pairs as soon as an object
        // enters the broadphase.
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(toBtGravity(level));
        // Bullet then refreshes bounding boxes of active objects only, so the scenery put to sleep
        // further down is skipped by that pass.
        world.setForceUpdateAllAabbs(false);
        std::map<const BodyRec*, btRigidBody*> bodyOf;
        for (const auto& b : level.bodies) {
            if (!b->inWorld) continue;
            const btRigidBody& from = *b->body;
            owners.push_back(std::make_unique<Owner>(Owner{b.get(), b->layer}));
            // No motion state is given, so the pose is set directly below. The const_cast is there
            // because Bullet takes shapes as non-const, though they are only shared.
            btRigidBody::btRigidBodyConstructionInfo info(
                from.getMass(), nullptr, const_cast<btCollisionShape*>(from.getCollisionShape()),
                from.getLocalInertia());
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(from.getWorldTransform());
            body->setLinearVelocity(from.getLinearVelocity());
            body->setAngularVelocity(from.getAngularVelocity());
            // Set before the body is added, since addRigidBody reads these flags to tell static
            // bodies from moving ones.
            body->setCollisionFlags(from.getCollisionFlags());
            body->setDamping(from.getLinearDamping(), from.getAngularDamping());
            body->setLinearFactor(from.getLinearFactor());
            body->setAngularFactor(from.getAngularFactor());
            body->setFriction(from.getFriction());
            body->setRestitution(from.getRestitution());
            body->setUserPointer(owners.back().get());
            world.addRigidBody(body.get());
            body->setFlags(from.getFlags());
            // Must follow addRigidBody, which can overwrite a dynamic body's gravity with the
            // world's.
            body->setGravity(from.getGravity());
            body->forceActivationState(DISABLE_DEACTIVATION);
            bodyOf[b.get()] = body.get();
            bodies.push_back(std::move(body));
        }
        for (const auto& c : level.colliders) {
            // A collider without a collision object of its own has nothing to rebuild in this
            // loop.
            if (!c->object) continue;
            const btCollisionObject& from = *c->object;
            owners.push_back(std::make_unique<Owner>(Owner{c->owner, c->layer}));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(const_cast<btCollisionShape*>(from.getCollisionShape()));
            o->setWorldTransform(from.getWorldTransform());
            o->setCollisionFlags(from.getCollisionFlags());
            o->setFriction(from.getFriction());
            o->setRestitution(from.getRestitution());
            o->setUserPointer(owners.back().get());
            world.addCollisionObject(o.get());
            // Scenery sleeps, so it stays out of the per-step box updates; colliders owned by a
            // body stay awake.
            o->forceActivationState(c->owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            objects.push_back(std::move(o));
        }
        for (const auto& v : level.vehicles) {
            if (!v->vehicle || !v->body) continue;
            // Throws if the chassis was not in the level's world, because only bodies in the world
            // were entered in the map.
            btRigidBody* chassis = bodyOf.at(v->body);
            raycaster.world = &world;
            raycaster.self = chassis;
            btRaycastVehicle::btVehicleTuning tuning;
            bus = std::make_unique<btRaycastVehicle>(tuning, chassis, &raycaster);
            // Axis indices for right, up and forward: x, y and z.
            bus->setCoordinateSystem(0, 1, 2);
            for (int i = 0; i < v->vehicle->getNumWheels(); ++i) {
                const btWheelInfo& w = v->vehicle->getWheelInfo(i);
                // addWheel fills the wheel from the default tuning, so the level's values are
                // written over it afterwards. The reference is used before the next addWheel,
                // which may move the wheel list.
                btWheelInfo& n =
                    bus->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                                  w.m_suspensionRestLength1, w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
                n.m_suspensionStiffness = w.m_suspensionStiffness;
                n.m_wheelsDampingCompression = w.m_wheelsDampingCompression;
                n.m_wheelsDampingRelaxation = w.m_wheelsDampingRelaxation;
                n.m_frictionSlip = w.m_frictionSlip;
                n.m_rollInfluence = w.m_rollInfluence;
                n.m_maxSuspensionTravelCm = w.m_maxSuspensionTravelCm;
                n.m_maxSuspensionForce = w.m_maxSuspensionForce;
            }
            source = v->vehicle.get();
            break;  // the one active bus
        }
    }
    // Members die in reverse order, so bodies, objects and filter are gone before the world.
    // Everything is therefore taken out first, and the callback cleared last, while the world can
    // still use it.
    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.getPairCache()->setOverlapFilterCallback(nullptr);
    }
    static btVector3 toBtGravity(const WorldImpl& level) { return kb::physics_detail::toBt(level.gravity); }

    // Only the bare world advances here. In the benchmark the level stands still meanwhile, so the
    // copied controls keep the values they had when the world was rebuilt.
    void step() {
        if (bus && source) {
            for (int i = 0; i < bus->getNumWheels(); ++i) {
                const btWheelInfo& w = source->getWheelInfo(i);
                bus->setSteeringValue(w.m_steering, i);
                bus->applyEngineForce(w.m_engineForce, i);
                bus->setBrake(w.m_brake, i);
            }
            // The vehicle is not registered with the world as an action, so it is updated by hand,
            // before the step that integrates the impulses it applies.
            bus->updateVehicle(static_cast<btScalar>(kStep));
        }
        // With the time passed equal to the fixed step and at most one substep, each call does one
        // 0.02 s step without interpolating a remainder.
        world.stepSimulation(static_cast<btScalar>(kStep), 1, static_cast<btScalar>(kStep));
    }
};

// Mean seconds per iteration of each benchmark, for the summary.
std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}
// The library may call a benchmark repeatedly while it looks for an iteration count; a later call
// overwrites the earlier mean under the same name. Zero iterations record nothing, which also
// avoids dividing by zero.
void record(benchmark::State& state, const std::string& name, double seconds) {
    if (state.iterations() > 0) results()[name] = seconds / static_cast<double>(state.iterations());
}

void BM_LevelFrame(benchmark::State& state) {
    ShippedLevel level(static_cast<int>(state.range(0)));
    // The counter is a running total, so its value after the warm-up is subtracted to leave only
    // the measured frames.
    const double bulletBefore = level.world->bulletStepSeconds();
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        level.engine->frame(kStep);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double bullet = level.world->bulletStepSeconds() - bulletBefore;
    const std::string x = std::to_string(state.range(0)) + "x";
    // These names are the keys that summary() looks up, so both places must spell them alike, as
    // in "frame 4x".
    record(state, "frame " + x, total);
    record(state, "bullet inside frame " + x, bullet);
    state.counters["colliders"] = level.world->colliderCount();
    state.counters["synced"] = level.world->collidersSynced();
}
BENCHMARK(BM_LevelFrame)->ArgName("scenery")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
    ShippedLevel level(static_cast<int>(state.range(0)));
    // Declared after the level and so destroyed before it: the bare world borrows the level's
    // shapes, layer masks and vehicle.
    BareWorld bare(level.world->impl());
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        bare.step();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    record(state, "bare " + std::to_string(state.range(0)) + "x", total);
    state.counters["objects"] = bare.world.getNumCollisionObjects();
}
BENCHMARK(BM_BareBulletStep)->ArgName("scenery")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void summary() {
    const auto& r = results();
    // A benchmark that did not run, for instance because it was filtered out on the command line,
    // reads as 0, and a row lacking its frame or bare time is left out.
    auto get = [&](const std::string& k) {
        auto it = r.find(k);
        return it == r.end() ? 0.0 : it->second;
    };
    std::printf("\nshipped level, one physics step per frame (mean per frame):\n");
    for (const char* x : {"1x", "4x", "16x"}) {
        const double frame = get(std::string("frame ") + x);
        const double bare = get(std::string("bare ") + x);
        const double inside = get(std::string("bullet inside frame ") + x);
        if (frame <= 0 || bare <= 0) continue;
        // With a frame of 200 us, a bare step of 100 us and 120 us inside Bullet, this prints a
        // ratio of 2.00 and 40% outside.
        std::printf(
            "  scenery %-3s  frame %7.2f us  bare step %7.2f us  frame/bare %.2f  outside Bullet's step "
            "%.0f%%\n",
            x, frame * 1e6, bare * 1e6, frame / bare, 100.0 * (frame - inside) / frame);
    }
    const double f1 = get("frame 1x");
    if (f1 > 0)
        std::printf("  frame at 4x scenery / 1x: %.2f   at 16x / 1x: %.2f\n", get("frame 4x") / f1,
                    get("frame 16x") / f1);
}

}  // namespace

// A main of its own is needed to print the summary after the runs. Initialize takes out the flags
// it knows; whatever is left over ends the program with 1 before a level is built.
int main(int argc, char** argv) {
    kb::log::setSink(nullptr);  // the level's log lines would bury the table
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
