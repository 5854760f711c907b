#pragma once
// Inside the physics layer only: the Bullet objects behind bodies, colliders and wheels, and the
// bookkeeping that turns contact manifolds into callbacks. Nothing outside src/platform/physics
// includes this header.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <compare>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/physics/rigidbody.hpp"

namespace kb::physics_detail {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat{q.w(), q.x(), q.y(), q.z()};
}

// An object's world pose computed one way everywhere, so that "changed since the last sync" is an
// exact comparison.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    bool operator==(const Pose&) const = default;
};
Pose worldPose(const GameObject& object);
// worldPose(object).scale alone, computed the same way.
Vec3 worldScale(const GameObject& object);
// The largest transform stamp on the chain from the object up to its root: a pose computed at
// GameObject::transformSerial() s is still exact while this stays at or below s.
std::uint64_t chainStamp(const GameObject& object);

// Grows with every change to any body's settings or centre of mass (and the world's gravity): while it
// stands, no body's settings need applying again.
inline std::uint64_t g_bodySettingsSerial = 0;

// What a btCollisionObject's user index says its user pointer is.
enum UserKind : int { kNone = 0, kColliderObject = 1, kBodyObject = 2 };

struct BodyRec;
struct VehicleRec;
struct JointRec;
struct WorldImpl;

struct ColliderRec {
    Collider* component = nullptr;  // null once the component is gone
    WorldImpl* world = nullptr;
    std::uint32_t id = 0;
    bool queued = false;      // on the world's dirty list
    bool inAttached = false;  // on the world's list of colliders that belong to a body
    enum class Placement { None, Own, Compound };
    Placement placement = Placement::None;
    BodyRec* owner = nullptr;  // the body it belongs to; also set for a body's triggers
    bool trigger = false;      // as placed
    int layer = 0;             // as placed (the body's layer for compound children)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object;  // Own placement: triggers and static solids
    std::uint32_t builtShapeVersion = ~0u;
    std::uint32_t builtSettings = ~0u;
    Vec3 builtScale{0.0f};
    Pose applied;  // Own: the world pose given to Bullet; Compound: pose relative to the body
    bool warnedMesh = false;
    // The owner found last time; it only changes with the set of bodies or with some object's parent.
    BodyRec* cachedOwner = nullptr;
    std::uint32_t ownerEpoch = ~0u;
    std::uint64_t ownerHierarchy = ~std::uint64_t{0};
    bool isMesh = false;  // a triangle mesh; fixed by the collider's class
    // The object's world pose and the transform serial it was computed at (0: not yet).
    Pose pose;
    std::uint64_t poseSerial = 0;
    // A collider of a held (kinematic) body: the transform serial and the body's settings version its
    // last full sync saw (0: none since it was placed). While the object's chain, the body's settings,
    // the hierarchy and the set of bodies stay as they were, another sync would change nothing; its
    // own changes put it on the dirty list.
    std::uint64_t syncedAt = 0;
    std::uint64_t settingsSeen = 0;               // g_bodySettingsSerial then
    std::uint64_t watchSeen = ~std::uint64_t{0};  // the held bodies' pose-watch serial then, if watched
};

struct BodyRec {
    Rigidbody* component = nullptr;  // null once the component is gone
    std::uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> solids;  // compound child order
    bool inWorld = false;
    bool kinematic = false;  // as applied
    bool compoundDirty = true;
    std::uint32_t appliedSettings = ~0u;
    Vec3 appliedCom{0.0f};
    int layer = 0;                     // as applied
    Pose lastPose;                     // the object's pose at the last sync, either way
    std::uint64_t lastPoseSerial = 0;  // the transform serial lastPose was computed at (0: unknown)
    btVector3 velocityBeforeStep{0, 0, 0};
    VehicleRec* vehicle = nullptr;
    // The transform serial of its last look (0: none), and, for a held body whose chain stood still
    // since the look before and is now watched, the serials then: while neither moves on, its
    // settings and pose are as applied.
    std::uint64_t heldAt = 0, heldSettings = 0, heldWatch = ~std::uint64_t{0};

    btTransform bodyTransform(const Pose& objectPose) const;
};

struct VehicleRec {
    RaycastVehicle* component = nullptr;
    BodyRec* body = nullptr;  // while the wheels are in the world
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    Vec3 builtCom{0.0f};
};

struct JointRec {
    Joint* component = nullptr;  // null once the component is gone
    BodyRec* a = nullptr;        // the bodies the constraint was built for
    BodyRec* b = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;  // in the world while set
    std::uint32_t builtVersion = ~0u;
    Vec3 builtComA{0.0f};
    Vec3 builtComB{0.0f};
};

// Bullet's step walks every collision object several times (bounds, kinematic state, islands),
// though sleeping static scenery needs none of it: its bounds are refreshed when the engine moves it,
// and its island tags never change. This world keeps the indices of the other objects, in world
// order, and walks only those, so each step does what the stock world does at a cost that does not
// grow with scenery. A static object's activation is set right after it is added and never changed
// in place, so the list is rebuilt only when objects are added or removed.
class SceneryWorld final : public btDiscreteDynamicsWorld {
  public:
    SceneryWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // World indices of the objects that are not sleeping static scenery, ascending.
    const std::vector<int>& awake();
    // Called whenever our code writes a body's pose, velocities or settings: a held body found to be
    // at rest is passed over without a look until then.
    void disturb(const btCollisionObject* object);

  protected:
    void saveKinematicState(btScalar timeStep) override;

  private:
    // What a held kinematic object last had its bounds and velocity worked out from, by its place in
    // awake_. While none of it changes, the work would give the same bits again and is skipped.
    struct Kept {
        bool bounds = false, motion = false;
        btTransform boundsAt;
        const btCollisionShape* shape = nullptr;
        btTransform from, to;
        btScalar step = 0;
        btVector3 linear, angular, interpolatedLinear, interpolatedAngular;
    };
    std::vector<int> awake_;
    std::vector<Kept> kept_;
    // By place in awake_: the bounds or velocity work was found unneeded last time and nothing has
    // written the body since, so it stays unneeded (Bullet's own writes to a held body at rest are
    // its zero velocities again and its unchanged pose). The velocity bit also needs the same step.
    enum : std::uint8_t { kBoundsSettled = 1, kMotionSettled = 2 };
    std::vector<std::uint8_t> settled_;
    std::vector<int> slotOf_;  // world index -> place in awake_, or -1
    btScalar settledStep_ = 0;
    bool awakeDirty_ = true;
};

struct PairKey {
    std::uint32_t lo = 0, hi = 0;
    auto operator<=>(const PairKey&) const = default;
};

struct OverlapFilter final : btOverlapFilterCallback {
    explicit OverlapFilter(const WorldImpl& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    const WorldImpl& world;
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Registration, from the components' lifecycle hooks.
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderDisabled(Collider& c);
    void addVehicle(RaycastVehicle& v);
    void removeVehicle(RaycastVehicle& v);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);

    // Brings Bullet in line with the objects: membership, shapes, settings and poses.
    void prepare();
    void step(double dt);

    // Body operations the components call.
    void teleport(BodyRec& b);
    void applyBodySettings(BodyRec& b);

    // Pair filtering.
    struct Side {
        bool known = false;
        const BodyRec* body = nullptr;
        int layer = 0;
    };
    Side sideOf(const btCollisionObject* o) const;
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    bool layersCollide(int a, int b) const;
    ColliderRec* colliderAt(const btCollisionObject* o, int childIndex) const;
    // Rays (rays.cpp). Bullet's own ray against a convex shape is iterative and, on a ground box
    // hundreds of metres wide, off by centimetres and slow; boxes and spheres are hit exactly here.
    struct RayQuery {
        btVector3 from;
        btVector3 to;
        const BodyRec* skipBody = nullptr;  // the caster's own body
        int layer = -1;                     // the caster's layer; -1 meets every layer
        bool hitTriggers = false;
    };
    struct RayResult {
        const btCollisionObject* object = nullptr;
        int childIndex = -1;  // compound child, for bodies
        btScalar fraction = 1;
        btVector3 normal{0, 0, 0};
    };
    bool castRay(const RayQuery& query, RayResult& result) const;

    PhysicsWorld& owner;
    Engine& engine;
    btDefaultCollisionConfiguration config;
    // Spheres against boxes in closed form: the default pairs them through the general convex test,
    // whose penetration search is the costliest part of a step with passengers about.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SceneryWorld world{&dispatcher, &broadphase, &solver, &config};
    OverlapFilter filter{*this};
    std::array<std::uint32_t, 32> layerMasks{};
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<VehicleRec>> vehicles;
    std::vector<std::unique_ptr<JointRec>> joints;
    // Pairs of bodies that do not meet: coupled, or uncoupled and not yet apart (joints.cpp).
    std::vector<std::pair<const BodyRec*, const BodyRec*>> unmet;
    bool unmetPair(const BodyRec* a, const BodyRec* b) const;
    // Takes the constraints of joints on or to the body out of the world (before the body leaves it).
    void releaseJointsOf(const BodyRec& b);
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject;  // bodies in the world
    std::uint32_t bodiesEpoch = 0;                                 // bumped when that set changes
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed at the end of prepare()
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes;
    // Scenery is synced only when something about it changed: it is put on `dirty` by its collider
    // (created, enabled, disabled, settings) or when a watched object above it moved. Colliders of
    // bodies follow their body every step. A re-parenting anywhere, a dead record or a change in the
    // set of bodies syncs everything once.
    std::vector<ColliderRec*> dirty;
    // Body membership follows activation: looked at again when some object's activation changed or
    // a body came or went.
    std::uint64_t membershipActivation = ~std::uint64_t{0};
    bool membershipDirty = true;
    std::vector<ColliderRec*> attached;
    bool fullSync = true;
    std::uint64_t syncedHierarchy = 0;
    std::uint32_t syncedEpoch = 0;
    void markDirty(ColliderRec& c);
    int syncsThisStep = 0;
    std::chrono::steady_clock::duration bulletTime{};  // inside Bullet's own step, for benchmarks
    std::uint32_t nextId = 1;
    std::int64_t steps = 0;
    bool deadRecords = false;
    bool dispatching = false;  // records stay allocated while callbacks run

    // Contact tracking (contacts.cpp).
    struct TrackedPair {
        PairKey key;
        ColliderRec* a = nullptr;  // the lower id
        ColliderRec* b = nullptr;
        bool trigger = false;
        int missingSteps = 0;  // solid pairs: steps in a row without a point
    };
    struct Touch {
        PairKey key;
        ColliderRec* a = nullptr;
        ColliderRec* b = nullptr;
        bool penetrating = false;
    };
    enum class EventKind { Enter, Stay, Exit, Begin };
    struct Event {
        EventKind kind;
        PairKey key;
        ColliderRec* a;
        ColliderRec* b;
        Vec3 velocityA{0.0f};
        Vec3 velocityB{0.0f};
    };
    std::vector<TrackedPair> tracked;  // sorted by key
    std::vector<Touch> touches;
    std::vector<Event> triggerEvents;
    std::vector<Event> collisionEvents;

    void gatherTouches();
    void diffTouches();
    void dispatchEvents();
    void deliver(const Event& e);
    void dropPairsOf(const ColliderRec* c);
    void dropPair(const PairKey& key);
    static bool live(const ColliderRec* c);
    Vec3 velocityBeforeStep(const ColliderRec* c) const;

  private:
    void cleanupDead();
    void syncBodyMembership();
    void syncCollider(ColliderRec& c);
    bool heldAsSynced(const ColliderRec& c) const;
    void noteHeld(BodyRec& b);
    void syncColliders();
    void markMoved(GameObject& object);
    void place(ColliderRec& c, BodyRec* owner, bool asCompound);
    void unplace(ColliderRec& c);
    bool buildShape(ColliderRec& c, Vec3 scale);
    void rebuildCompound(BodyRec& b);
    void syncVehicle(VehicleRec& v);
    void syncJoints();
    void releaseJoint(JointRec& j);
    void dropPairsBetween(const BodyRec* a, const BodyRec* b);
    void removeVehicleFromWorld(VehicleRec& v);
    void pushBodyPose(BodyRec& b);
    void pullBodyPose(BodyRec& b);
    BodyRec* findOwner(const GameObject& object) const;
    const Pose& currentPose(ColliderRec& c, const GameObject& object);
    void noteBodyPose(BodyRec& b);
    static Pose poseInBody(const GameObject& object, const GameObject& bodyObject);
    void rebuildBodyIndex();
    btTransform ownTransform(const ColliderRec& c, const Pose& pose) const;
};

// The wheels' rays: skip triggers, the vehicle's own body and layers it does not meet.
std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(const WorldImpl& world, const BodyRec& body);

// The world a component's object lives in, if one was ever made (teardown must not create one).
inline WorldImpl* worldOf(const Component& c) {
    PhysicsWorld* w = PhysicsWorld::find(c.engine());
    return w ? &w->impl() : nullptr;
}

}  // namespace kb::physics_detail
