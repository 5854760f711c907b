/*
 * Keeps a Bullet world in line with the scene's components and steps it. Components register
 * records here, and changes are only noted until prepare() applies them, before a step or a
 * raycast. A step then runs vehicles and Bullet, copies the poses of moving bodies back, and turns
 * contacts into events. Records outlive their components: removal clears the link between the two,
 * and cleanupDead() frees the record later, outside event dispatch. PhysicsWorld is the
 * engine-facing side, which forwards to WorldImpl and answers queries from its records.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <chrono>

#include "platform/core/log.hpp"
#include "platform/physics/world_detail.hpp"

namespace kb {
namespace physics_detail {

WorldImpl::WorldImpl(PhysicsWorld& o) : owner(o), engine(o.engine()) {
    // Every bit set means that each layer meets all others until setLayerCollision() clears a
    // pair.
    layerMasks.fill(0xffffffffu);
    world.setGravity(toBt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Scenery sleeps and is re-bounded only when it moves; bodies never sleep.
    world.setForceUpdateAllAabbs(false);
    // Bullet picks the algorithm by the ordered pair of shape types, so sphere against box and box
    // against sphere are registered separately; the swapped flag marks the one that gets the box
    // first.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

// Joints and vehicles go first because they refer to bodies that must still exist while they are
// taken out. Each surviving component has its rec_ cleared, so it holds no pointer to a freed
// record once the world is gone.
WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        releaseJoint(*j);
        if (j->component) j->component->rec_ = nullptr;
    }
    for (auto& v : vehicles) {
        removeVehicleFromWorld(*v);
        if (v->component) v->component->rec_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        if (c->component) c->component->rec_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        if (b->component) b->component->rec_ = nullptr;
    }
    world.getPairCache()->setOverlapFilterCallback(nullptr);
}

// The body starts with an empty compound and a placeholder inertia, and is not yet in the Bullet
// world. Setting membershipDirty leaves its entry to the next prepare(). Records are held by
// unique_ptr, so the raw pointers in rb.rec_ and in the Bullet body stay valid when the list
// grows.
void WorldImpl::addBody(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRec>();
    rec->component = &rb;
    rec->id = nextId++;
    rec->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rec->compound.get(), btVector3(1, 1, 1));
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserIndex(kBodyObject);
    rec->body->setUserPointer(rec.get());
    rb.rec_ = rec.get();
    bodies.push_back(std::move(rec));
    membershipDirty = true;
}

// Only cuts the link. A callback may remove a body while events that refer to its colliders are
// still being delivered, so the record itself stays until cleanupDead().
void WorldImpl::removeBody(Rigidbody& rb) {
    if (!rb.rec_) return;
    rb.rec_->component = nullptr;
    rb.rec_ = nullptr;
    deadRecords = true;
    membershipDirty = true;
}

void WorldImpl::addCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRec>();
    rec->component = &c;
    rec->world = this;
    rec->id = nextId++;
    // shape() is pure virtual in Collider, so the concrete collider must be fully constructed
    // before it is added.
    rec->isMesh = c.shape().kind == ShapeDesc::Kind::Mesh;
    c.rec_ = rec.get();
    markDirty(*rec);
    colliders.push_back(std::move(rec));
}

void WorldImpl::removeCollider(Collider& c) {
    if (!c.rec_) return;
    // The pairs are forgotten here, so removing a collider brings no exit event for whatever it
    // was touching.
    dropPairsOf(c.rec_);
    c.rec_->component = nullptr;
    c.rec_ = nullptr;
    deadRecords = true;
}

void WorldImpl::colliderDisabled(Collider& c) {
    // No exit for either side: the pair is forgotten, and a fresh enter follows if it comes back.
    if (!c.rec_) return;
    dropPairsOf(c.rec_);
    markDirty(*c.rec_);
}

void WorldImpl::markDirty(ColliderRec& c) {
    // The flag keeps a collider from being listed twice however often it changes between syncs;
    // whoever empties the list must also clear it.
    if (c.queued) return;
    c.queued = true;
    dirty.push_back(&c);
}

void WorldImpl::addVehicle(RaycastVehicle& v) {
    auto rec = std::make_unique<VehicleRec>();
    rec->component = &v;
    v.rec_ = rec.get();
    vehicles.push_back(std::move(rec));
}

void WorldImpl::removeVehicle(RaycastVehicle& v) {
    if (!v.rec_) return;
    v.rec_->component = nullptr;
    v.rec_ = nullptr;
    deadRecords = true;
}

// Frees records whose component is gone. During dispatch it returns with deadRecords still set,
// because the events hold raw record pointers; the next prepare() outside dispatch does the work.
// Users go before what they use: vehicles and joints, then collider placements, then bodies.
// Records are erased only after everything has been detached from the world.
void WorldImpl::cleanupDead() {
    if (!deadRecords || dispatching) return;
    deadRecords = false;
    for (auto& v : vehicles)
        if (!v->component || (v->body && !v->body->component)) removeVehicleFromWorld(*v);
    std::erase_if(vehicles, [](const auto& v) { return !v->component; });
    for (auto& j : joints)
        if (!j->component || (j->a && !j->a->component) || (j->b && !j->b->component)) releaseJoint(*j);
    std::erase_if(joints, [](const auto& j) { return !j->component; });
    std::erase_if(unmet, [](const auto& p) { return !p.first->component || !p.second->component; });
    for (auto& c : colliders)
        if (!c->component || (c->owner && !c->owner->component)) {
            // This also covers live colliders whose body has died: they lose their placement here
            // and the full sync finds them a new one.
            if (c->placement != ColliderRec::Placement::None) unplace(*c);
        }
    for (auto& b : bodies) {
        if (b->component) continue;
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
            rebuildBodyIndex();
        }
    }
    // A body's compound may still list a dead collider's shape until it is rebuilt later in prepare().
    for (auto& c : colliders)
        if (!c->component && c->shape) retiredShapes.push_back(std::move(c->shape));
    // The lists may point at records about to go; the next sync rebuilds them.
    for (ColliderRec* c : dirty) c->queued = false;
    for (ColliderRec* c : attached) c->inAttached = false;
    // Both lists hold raw pointers, so they are emptied before the erasing below. The queued flags
    // were reset too, or markDirty() would ignore the surviving colliders from then on.
    dirty.clear();
    attached.clear();
    fullSync = true;
    std::erase_if(colliders, [](const auto& c) { return !c->component; });
    std::erase_if(bodies, [](const auto& b) { return !b->component; });
}

// Brings the Bullet world up to date with the components. Dead records go first so the syncs do
// not work on them, and bodies enter or leave the world before colliders are attached. Raycasts
// call this as well, so they see changes made since the last step.
void WorldImpl::prepare() {
    cleanupDead();
    syncBodyMembership();
    syncColliders();
    const std::uint64_t settings = g_bodySettingsSerial;
    const std::uint64_t watch = GameObject::poseWatchSerial(GameObject::kHeldBodyParents);
    for (auto& b : bodies) {
        if (!b->inWorld) continue;
        // A held body is skipped only if no watched pose, no body setting and no part of its
        // compound changed. Both serials are global, so a change to one body makes all held ones
        // be looked at again.
        if (b->heldWatch == watch && b->heldSettings == settings && !b->compoundDirty)
            continue;  // held, and nothing about it changed
        if (b->compoundDirty || b->appliedCom != b->component->centerOfMass_) rebuildCompound(*b);
        if (b->appliedSettings != b->component->settingsVersion_ || b->kinematic != b->component->kinematic_)
            applyBodySettings(*b);
        pushBodyPose(*b);
        noteHeld(*b);
    }
    for (auto& v : vehicles) syncVehicle(*v);
    syncJoints();
    // Old shapes and meshes can be freed only now, after the compounds that might still list them
    // have been rebuilt.
    retiredShapes.clear();
    retiredMeshes.clear();
}

void WorldImpl::step(double dt) {
    prepare();
    const auto h = static_cast<btScalar>(dt);
    // Saved before the solver changes it, so a collision event can report the speed of the impact
    // and not what is left after it. It is read after prepare(), which may itself have changed the
    // body.
    for (auto& b : bodies)
        if (b->inWorld) b->velocityBeforeStep = b->body->getLinearVelocity();
    // Bullet's own work, the raycast vehicles included, is timed for the benchmarks.
    const auto before = std::chrono::steady_clock::now();
    // Wheels push before the step, like any other force, so a body resting on them reads as at rest
    // afterwards. A frozen (kinematic) chassis only moves its wheels along.
    for (auto& v : vehicles) {
        if (!v->body || !v->vehicle) continue;
        if (v->body->kinematic) {
            for (int i = 0; i < v->vehicle->getNumWheels(); ++i) v->vehicle->updateWheelTransform(i, false);
        } else {
            v->vehicle->updateVehicle(h);
        }
    }
    // With the fixed step equal to h and at most one substep, each call advances the simulation by
    // exactly one step, and no time is left over to interpolate.
    world.stepSimulation(h, 1, h);
    bulletTime += std::chrono::steady_clock::now() - before;
    ++steps;
    for (auto& b : bodies)
        if (b->inWorld && !b->kinematic) pullBodyPose(*b);
    // Contacts are handled after the poses were copied back, so callbacks see objects where this
    // step left them. Dispatch comes last because callbacks may change or remove anything.
    gatherTouches();
    diffTouches();
    dispatchEvents();
}

}  // namespace physics_detail

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<physics_detail::WorldImpl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

// Creates the world on first request and hands it to the engine, which then shares ownership. The
// reference is taken before the pointer is moved away.
PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (auto* w = engine.system<PhysicsWorld>()) return *w;
    auto w = std::make_shared<PhysicsWorld>(engine);
    PhysicsWorld& ref = *w;
    engine.addSystem(std::move(w));
    return ref;
}

// Unlike of(), this creates nothing and gives null when the engine has no physics world.
PhysicsWorld* PhysicsWorld::find(const Engine& engine) {
    return engine.system<PhysicsWorld>();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(physics_detail::toBt(g));
    // An impossible version makes applyBodySettings() run again for every body in the world. The
    // serial must be raised too, or held bodies would be skipped before their version is compared.
    for (auto& b : impl_->bodies) b->appliedSettings = ~0u;
    ++physics_detail::g_bodySettingsSerial;
}

// The table is kept symmetric, so the order of the two layers does not matter: switching off 2 and
// 5 clears bit 5 in mask 2 and bit 2 in mask 5. Layers outside 0 to 31 are refused, as they would
// index past the masks and shift too far.
void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::warning("Physics layers run from 0 to 31; " + std::to_string(a) + "/" + std::to_string(b) +
                     " ignored");
        return;
    }
    auto& masks = impl_->layerMasks;
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    if (collide) {
        masks[ua] |= 1u << b;
        masks[ub] |= 1u << a;
    } else {
        masks[ua] &= ~(1u << b);
        masks[ub] &= ~(1u << a);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return impl_->layersCollide(a, b);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool hitTriggers) {
    using namespace physics_detail;
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN distance is rejected along with zero and
    // negative ones.
    if (len < 1e-6f || !(maxDistance > 0.0f)) return std::nullopt;
    impl_->prepare();
    // Automatic bounds updates are off for objects at rest, so the bounds are refreshed here for
    // the ray to meet objects at their current places.
    impl_->world.updateAabbs();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction / len * maxDistance);
    WorldImpl::RayQuery query{from, to};
    query.hitTriggers = hitTriggers;
    WorldImpl::RayResult ray;
    if (!impl_->castRay(query, ray)) return std::nullopt;
    ColliderRec* c = impl_->colliderAt(ray.object, ray.childIndex);
    if (!c || !c->component) return std::nullopt;
    RaycastHit hit;
    hit.point = toVec(from.lerp(to, ray.fraction));
    hit.normal = toVec(ray.normal.normalized());
    // The ray is exactly maxDistance long, whatever the length of direction, so the fraction
    // scales straight to a distance: 0.25 of a 40 unit ray is 10.
    hit.distance = ray.fraction * maxDistance;
    hit.collider = c->component;
    // Null for static scenery, which has no owning body.
    hit.rigidbody = c->owner ? c->owner->component : nullptr;
    return hit;
}

std::int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

// Counts the bodies now in the simulation, so a body just added appears only after the next
// prepare().
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(
        std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) { return b->inWorld; }));
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(std::count_if(
        impl_->colliders.begin(), impl_->colliders.end(),
        [](const auto& c) { return c->placement != physics_detail::ColliderRec::Placement::None; }));
}

int PhysicsWorld::touchingPairs() const {
    // Includes solid pairs in their grace period, which stay tracked through up to four steps
    // without contact points.
    return static_cast<int>(impl_->tracked.size());
}

double PhysicsWorld::bulletStepSeconds() const {
    // A running total over the steps, covering vehicle updates and Bullet's step but not prepare()
    // or event delivery.
    return std::chrono::duration<double>(impl_->bulletTime).count();
}

int PhysicsWorld::collidersSynced() const {
    return impl_->syncsThisStep;
}

void PhysicsWorld::physicsStep(double dt) {
    impl_->step(dt);
}

}  // namespace kb
