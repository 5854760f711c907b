// Keeping Bullet in line with the objects: which bodies and colliders are in the world, their shapes,
// settings, wheels and poses.

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/world_detail.hpp"

namespace kb::physics_detail {

namespace {
// Objects all enter with the same group and a full mask, so these bits rule out no pair and layers
// are left to the world's own filter.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

// Mirrored objects have negative scale, while shape extents must be positive.
Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Moves of a kinematic body larger than these within one step are jumps, not travel.
constexpr btScalar kJumpDistance = 2.0f;      // metres: 100 m/s
constexpr btScalar kJumpAngle = SIMD_PI / 4;  // 45 degrees

}  // namespace

void WorldImpl::syncBodyMembership() {
    const std::uint64_t activation = GameObject::activationSerial();
    if (!membershipDirty && activation == membershipActivation) return;
    membershipDirty = false;
    membershipActivation = activation;
    bool changed = false;
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        const bool want = b.component && b.component->gameObject().activeInHierarchy();
        if (want && !b.inWorld) {
            Rigidbody& rb = *b.component;
            noteBodyPose(b);
            b.appliedCom = rb.centerOfMass_;
            b.layer = rb.layer_;
            const btTransform t = b.bodyTransform(b.lastPose);
            b.body->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            b.body->setLinearVelocity(rb.kinematic_ ? btVector3(0, 0, 0) : toBt(rb.velocity_));
            b.body->setAngularVelocity(rb.kinematic_ ? btVector3(0, 0, 0) : toBt(rb.angularVelocity_));
            b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
            b.body->setInterpolationAngularVelocity(b.body->getAngularVelocity());
            world.addRigidBody(b.body.get(), kGroup, kMask);
            b.body->forceActivationState(DISABLE_DEACTIVATION);
            b.inWorld = true;
            b.kinematic = false;
            b.appliedSettings = ~0u;
            b.compoundDirty = true;
            changed = true;
        } else if (!want && b.inWorld) {
            if (b.vehicle) removeVehicleFromWorld(*b.vehicle);
            releaseJointsOf(b);
            if (b.component) {
                b.component->velocity_ = toVec(b.body->getLinearVelocity());
                b.component->angularVelocity_ = toVec(b.body->getAngularVelocity());
            }
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
            changed = true;
        }
    }
    if (changed) rebuildBodyIndex();
}

// Bumping the epoch outdates the owner cached in each collider and makes syncColliders() run a
// full sync.
void WorldImpl::rebuildBodyIndex() {
    bodyByObject.clear();
    for (auto& b : bodies)
        if (b->inWorld && b->component) bodyByObject[&b->component->gameObject()] = b.get();
    ++bodiesEpoch;
}

// The nearest body wins, starting with the object itself: with bodies on A and its child B, a
// collider on a child of B belongs to B. Null means scenery.
BodyRec* WorldImpl::findOwner(const GameObject& object) const {
    if (bodyByObject.empty()) return nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        auto it = bodyByObject.find(o);
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

const Pose& WorldImpl::currentPose(ColliderRec& c, const GameObject& object) {
    // A pose computed at serial 40 stays good while the highest stamp up the chain is 40 or less;
    // a parent moved at 42 forces a new one.
    if (c.poseSerial == 0 || chainStamp(object) > c.poseSerial) {
        c.pose = worldPose(object);
        c.poseSerial = GameObject::transformSerial();
    }
    return c.pose;
}

// Marks the object's present pose as known to Bullet, so that pushBodyPose() does not take it for
// a move made by code.
void WorldImpl::noteBodyPose(BodyRec& b) {
    b.lastPose = worldPose(b.component->gameObject());
    b.lastPoseSerial = GameObject::transformSerial();
}

bool WorldImpl::live(const ColliderRec* c) {
    if (!c || !c->component) return false;
    const Collider& k = *c->component;
    return !k.removed() && k.enabled() && k.gameObject().activeInHierarchy();
}

btTransform WorldImpl::ownTransform(const ColliderRec& c, const Pose& pose) const {
    // The centre offset is scaled, then rotated: at (10,0,0), unrotated, with scale 2 and centre
    // (0,1,0), the shape sits at (10,2,0). The scale keeps its sign here, unlike the one used for
    // extents.
    const Vec3 p = pose.position + pose.rotation * (pose.scale * c.component->center_);
    return btTransform(toBt(pose.rotation), toBt(p));
}

// Expects a non-negative scale. Returns false only for a mesh without a usable triangle; the shape
// then stays null, which keeps it stale, so each later sync of the collider tries again.
bool WorldImpl::buildShape(ColliderRec& c, Vec3 scale) {
    // Retired rather than freed, since a body's compound can still point at the old shape until it
    // is rebuilt.
    if (c.shape) retiredShapes.push_back(std::move(c.shape));
    if (c.mesh) retiredMeshes.push_back(std::move(c.mesh));
    const ShapeDesc d = c.component->shape();
    c.builtShapeVersion = c.component->shapeVersion_;
    c.builtScale = scale;
    constexpr float kMin = 1e-3f;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            // Size is the full extent: size 2 at scale 3 gives a half extent of 3. The floor of
            // 0.001 keeps flat boxes from collapsing. The margin below is 0.01 for a smallest half
            // extent of 0.05 and stops growing at 0.04, reached at 0.2.
            const Vec3 half = glm::max(absVec(d.size) * scale * 0.5f, Vec3{kMin});
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // The margin sits inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            c.shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            // A sphere cannot stretch, so the largest axis scale sets its radius.
            const float s = std::max({scale.x, scale.y, scale.z});
            c.shape = std::make_unique<btSphereShape>(std::max(std::fabs(d.radius) * s, kMin));
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(d.axis, 0, 2);
            // For axis 1 and scale (1,2,3), along is 2 and across is 3, the larger of the other
            // two axes.
            const float along = scale[axis];
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = std::max(std::fabs(d.radius) * across, kMin);
            // Height includes both caps, while Bullet wants the part between the cap centres:
            // height 2 with radius 0.5 leaves 1. A height below the diameter gives 0, which is a
            // sphere.
            const float cylinder = std::max(std::fabs(d.height) * along - 2.0f * r, 0.0f);
            if (axis == 0) {
                c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            } else if (axis == 2) {
                c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            } else {
                c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            }
            break;
        }
        case ShapeDesc::Kind::Mesh: {
            if (!d.vertices || !d.indices || d.indices->size() < 3) return false;
            auto mesh = std::make_unique<btTriangleMesh>(true, false);
            const auto& v = *d.vertices;
            const auto& idx = *d.indices;
            // Leftover indices are ignored, so 7 indices make 2 triangles, and a triangle with an
            // index out of range is skipped.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                mesh->addTriangle(toBt(v[idx[i]] * scale), toBt(v[idx[i + 1]] * scale),
                                  toBt(v[idx[i + 2]] * scale));
            }
            if (mesh->getNumTriangles() == 0) return false;
            // The shape refers to the triangle mesh without owning it, so the record keeps both.
            // The scale is baked into the vertices, hence a change of scale needs a new build.
            c.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            c.mesh = std::move(mesh);
            break;
        }
    }
    return true;
}

void WorldImpl::place(ColliderRec& c, BodyRec* body, bool asCompound) {
    const Collider& k = *c.component;
    c.syncedAt = 0;
    c.watchSeen = ~std::uint64_t{0};
    c.owner = body;
    c.trigger = k.trigger_;
    c.layer = asCompound ? body->component->layer_ : k.layer_;
    c.builtSettings = k.settingsVersion_;
    if (asCompound) {
        body->solids.push_back(&c);
        body->compoundDirty = true;
        c.placement = ColliderRec::Placement::Compound;
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (k.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(k.friction_);
    obj->setRestitution(k.restitution_);
    obj->setUserIndex(kColliderObject);
    obj->setUserPointer(&c);
    c.applied = worldPose(k.gameObject());
    obj->setWorldTransform(ownTransform(c, c.applied));
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    world.addCollisionObject(obj.get(), kGroup, kMask);
    obj->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.object = std::move(obj);
    c.placement = ColliderRec::Placement::Own;
}

void WorldImpl::unplace(ColliderRec& c) {
    if (c.placement == ColliderRec::Placement::Own && c.object) {
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    } else if (c.placement == ColliderRec::Placement::Compound && c.owner) {
        std::erase(c.owner->solids, &c);
        c.owner->compoundDirty = true;
    }
    c.placement = ColliderRec::Placement::None;
    c.owner = nullptr;
    c.syncedAt = 0;
    c.watchSeen = ~std::uint64_t{0};
}

void WorldImpl::syncColliders() {
    syncsThisStep = 0;
    const std::uint64_t hierarchy = GameObject::hierarchySerial();
    if (hierarchy != syncedHierarchy || bodiesEpoch != syncedEpoch) fullSync = true;
    std::vector<GameObject*> moved = engine.takeMovedObjects();
    if (fullSync) {
        fullSync = false;
        syncedHierarchy = hierarchy;
        syncedEpoch = bodiesEpoch;
        for (ColliderRec* c : dirty) c->queued = false;
        dirty.clear();
        for (ColliderRec* c : attached) c->inAttached = false;
        attached.clear();
        for (auto& c : colliders)
            if (c->component) syncCollider(*c);
        return;
    }
    for (GameObject* o : moved) markMoved(*o);
    if (!dirty.empty()) {
        std::vector<ColliderRec*> now;
        now.swap(dirty);
        for (ColliderRec* c : now) {
            c->queued = false;
            if (c->component) syncCollider(*c);
        }
    }
    std::erase_if(attached, [this](ColliderRec* c) {
        if (c->component && !heldAsSynced(*c)) syncCollider(*c);
        const bool stays = c->component && c->owner && c->placement != ColliderRec::Placement::None;
        if (!stays) c->inAttached = false;
        return !stays;
    });
}

bool WorldImpl::heldAsSynced(const ColliderRec& c) const {
    return c.ownerEpoch == bodiesEpoch && c.ownerHierarchy == GameObject::hierarchySerial() &&
           c.settingsSeen == g_bodySettingsSerial &&
           c.watchSeen == GameObject::poseWatchSerial(GameObject::kHeldBodyParents);
}

namespace {

// Watches the chain from `object` up for held bodies if none of it has moved since `since`, and
// returns whether it did. One that has moved stops being watched: it may move all the time (a held
// body riding on a vehicle), and each of its moves would make every held body look again.
bool watchIfStill(GameObject& object, std::uint64_t since) {
    bool still = since != 0;
    for (GameObject* o = &object; o; o = o->parent())
        if (o->transformStamp() > since) {
            o->unwatchPose(GameObject::kHeldBodyParents);
            still = false;
        }
    if (!still) return false;
    for (GameObject* o = &object; o; o = o->parent()) o->watchPose(GameObject::kHeldBodyParents);
    return true;
}

}  // namespace

void WorldImpl::noteHeld(BodyRec& b) {
    const std::uint64_t since = b.heldAt;
    b.heldAt = GameObject::transformSerial();
    if (!b.kinematic || !b.component || !b.component->kinematic_ ||
        !watchIfStill(b.component->gameObject(), since)) {
        b.heldWatch = ~std::uint64_t{0};
        return;
    }
    b.heldSettings = g_bodySettingsSerial;
    b.heldWatch = GameObject::poseWatchSerial(GameObject::kHeldBodyParents);
}

// Scenery at or below a watched object that moved.
void WorldImpl::markMoved(GameObject& object) {
    // Colliders without a record are not registered with the world. The walk covers the whole
    // subtree, because a parent's move changes the world pose of the objects below it.
    for (const auto& component : object.components())
        if (auto* k = dynamic_cast<Collider*>(component.get()); k && k->rec_) markDirty(*k->rec_);
    for (GameObject* child : object.children()) markMoved(*child);
}

void WorldImpl::syncCollider(ColliderRec& c) {
    ++syncsThisStep;
    const bool want = live(&c);
    if (!want) {
        if (c.placement != ColliderRec::Placement::None) {
            dropPairsOf(&c);
            unplace(c);
        }
        return;
    }
    Collider& k = *c.component;
    const GameObject& go = k.gameObject();
    BodyRec* body = c.cachedOwner;
    const std::uint64_t hierarchy = GameObject::hierarchySerial();
    if (c.ownerEpoch != bodiesEpoch || c.ownerHierarchy != hierarchy) {
        body = findOwner(go);
        c.cachedOwner = body;
        c.ownerEpoch = bodiesEpoch;
        c.ownerHierarchy = hierarchy;
    }
    const bool asCompound = body && !k.trigger_;
    if (asCompound && c.isMesh) {
        if (!c.warnedMesh) {
            log::warning("MeshCollider on '" + go.name() +
                         "' is part of a body; meshes only work as scenery");
            c.warnedMesh = true;
        }
        if (c.placement != ColliderRec::Placement::None) unplace(c);
        return;
    }
    const auto target = asCompound ? ColliderRec::Placement::Compound : ColliderRec::Placement::Own;
    const int layer = asCompound ? body->component->layer_ : k.layer_;
    // A solid of a body moves with it every step: only its scale matters here.
    const Vec3 scale = absVec(asCompound ? worldScale(go) : currentPose(c, go).scale);
    const bool shapeStale = !c.shape || c.builtShapeVersion != k.shapeVersion_ || c.builtScale != scale;
    const bool moved =
        c.placement != target || c.owner != body || c.layer != layer || c.trigger != k.trigger_;
    if (body && !c.inAttached) {
        c.inAttached = true;
        attached.push_back(&c);
    }
    // Scenery is synced again only when it, or something above it, moves. The whole chain: a new
    // parent may not be watched yet.
    if (!body)
        for (GameObject* o = &k.gameObject(); o; o = o->parent()) o->watchTransform();
    if (moved || shapeStale) {
        if (c.trigger != k.trigger_ && c.placement != ColliderRec::Placement::None) dropPairsOf(&c);
        if (c.placement != ColliderRec::Placement::None) unplace(c);
        if (shapeStale && !buildShape(c, scale)) return;
        place(c, body, asCompound);
        return;
    }
    if (c.builtSettings != k.settingsVersion_) {
        c.builtSettings = k.settingsVersion_;
        if (c.object) {
            c.object->setFriction(k.friction_);
            c.object->setRestitution(k.restitution_);
        } else if (c.owner) {
            c.owner->appliedSettings = ~0u;
        }
    }
    if (c.placement == ColliderRec::Placement::Own) {
        const Pose& pose = currentPose(c, go);
        if (!(pose == c.applied)) {
            c.applied = pose;
            world.disturb(c.object.get());
            c.object->setWorldTransform(ownTransform(c, pose));
            if (!c.owner) world.updateSingleAabb(c.object.get());
        }
    } else if (&go != &body->component->gameObject()) {
        // A solid on a child object: its place in the compound follows the child.
        if (!(poseInBody(go, body->component->gameObject()) == c.applied)) body->compoundDirty = true;
    }
    // A held body's collider: watched up its chain, it is looked at again only when something moves.
    const std::uint64_t since = c.syncedAt;
    c.syncedAt = GameObject::transformSerial();
    c.watchSeen = ~std::uint64_t{0};
    if (body && body->kinematic && watchIfStill(k.gameObject(), since)) {
        c.settingsSeen = g_bodySettingsSerial;
        c.watchSeen = GameObject::poseWatchSerial(GameObject::kHeldBodyParents);
    }
}

// Composed from the local transforms between the two objects, so it does not change (not even in its
// last bit) while the body moves.
Pose WorldImpl::poseInBody(const GameObject& object, const GameObject& bodyObject) {
    Pose p{Vec3{0.0f}, Quat{1.0f, 0.0f, 0.0f, 0.0f}, Vec3{1.0f}};
    // Works upward from the object, applying each parent's scale, rotation and offset. A child at
    // (1,0,0) under a parent at (0,2,0) with scale 2 ends at (2,2,0), and a body scale of 3 makes
    // it (6,6,0).
    for (const GameObject* o = &object; o && o != &bodyObject; o = o->parent()) {
        p.position = o->localPosition() + o->localRotation() * (o->localScale() * p.position);
        p.rotation = o->localRotation() * p.rotation;
        p.scale = o->localScale() * p.scale;
    }
    // The compound lives in the body's unscaled frame: the body's own scale still applies.
    const Vec3 bodyScale = worldScale(bodyObject);
    p.position = bodyScale * p.position;
    p.scale = bodyScale * p.scale;
    return p;
}

void WorldImpl::rebuildCompound(BodyRec& b) {
    btCompoundShape& shape = *b.compound;
    while (shape.getNumChildShapes() > 0) shape.removeChildShapeByIndex(shape.getNumChildShapes() - 1);
    std::sort(b.solids.begin(), b.solids.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
    const GameObject& bodyObject = b.component->gameObject();
    b.appliedCom = b.component->centerOfMass_;
    for (ColliderRec* c : b.solids) {
        const Pose rel = poseInBody(c->component->gameObject(), bodyObject);
        c->applied = rel;
        const Vec3 origin = rel.position + rel.rotation * (rel.scale * c->component->center_) - b.appliedCom;
        shape.addChildShape(btTransform(toBt(rel.rotation), toBt(origin)), c->shape.get());
    }
    b.compoundDirty = false;
    b.appliedSettings = ~0u;  // inertia follows the shape
    if (b.inWorld) {
        const btTransform t = b.bodyTransform(b.lastPose);
        world.disturb(b.body.get());
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        world.updateSingleAabb(b.body.get());
    }
}

void WorldImpl::applyBodySettings(BodyRec& b) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    world.disturb(&body);
    const bool kin = rb.kinematic_;
    // Let go, it moves every step: its watch would only wake the held ones each time.
    if (!kin) rb.gameObject().unwatchPose(GameObject::kHeldBodyParents);
    if (kin != b.kinematic) {
        // Either way the body starts from rest: a kinematic body's velocity was only its scripted motion.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        rb.velocity_ = Vec3{0.0f};
        rb.angularVelocity_ = Vec3{0.0f};
        b.kinematic = kin;
    }
    if (rb.layer_ != b.layer) {
        // Layers take part in pair filtering, which only runs when pairs form.
        b.layer = rb.layer_;
        for (ColliderRec* c : b.solids) c->layer = b.layer;
        world.removeRigidBody(&body);
        world.addRigidBody(&body, kGroup, kMask);
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
    if (kin) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        const btScalar mass = std::max(rb.mass_, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) {
            b.compound->calculateLocalInertia(mass, inertia);
        } else {
            inertia = btVector3(0.4f, 0.4f, 0.4f) * mass;  // a unit sphere
        }
        body.setMassProps(mass, inertia);
    }
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setDamping(std::clamp(rb.drag_, 0.0f, 1.0f), std::clamp(rb.angularDrag_, 0.0f, 1.0f));
    const std::uint32_t k = rb.constraints_;
    body.setLinearFactor(
        btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    int bodyFlags = body.getFlags();
    if (rb.useGravity_ && !kin) {
        body.setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity));
    } else {
        body.setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Bullet keeps one material per body: the first solid collider's.
    if (!b.solids.empty() && b.solids.front()->component) {
        body.setFriction(b.solids.front()->component->friction_);
        body.setRestitution(b.solids.front()->component->restitution_);
    }
    b.appliedSettings = rb.settingsVersion_;
}

// The vehicle goes before the raycaster it points to. With nothing built, the call has no effect.
void WorldImpl::removeVehicleFromWorld(VehicleRec& v) {
    if (v.body) v.body->vehicle = nullptr;
    v.vehicle.reset();
    v.raycaster.reset();
    v.body = nullptr;
}

void WorldImpl::syncVehicle(VehicleRec& v) {
    RaycastVehicle* comp = v.component;
    BodyRec* body = nullptr;
    if (comp && comp->enabled() && comp->gameObject().activeInHierarchy()) {
        // Looks up the vehicle's own object only, so a body on a parent does not count.
        auto it = bodyByObject.find(&comp->gameObject());
        if (it != bodyByObject.end()) body = it->second;
    }
    if (!body) {
        if (v.body) removeVehicleFromWorld(v);
        return;
    }
    // Wheel positions are stored relative to the centre of mass, so a shifted centre calls for a
    // rebuild just as a new body or wheel count does.
    const bool stale = v.body != body || v.builtCom != body->appliedCom || !v.vehicle ||
                       v.vehicle->getNumWheels() != comp->wheelCount();
    if (stale) {
        removeVehicleFromWorld(v);
        btRaycastVehicle::btVehicleTuning tuning;
        v.raycaster = makeVehicleRaycaster(*this, *body);
        v.vehicle = std::make_unique<btRaycastVehicle>(tuning, body->body.get(), v.raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        v.vehicle->setCoordinateSystem(0, 1, 2);
        for (const WheelSettings& w : comp->wheels_) {
            btWheelInfo& info =
                v.vehicle->addWheel(toBt(w.connectionPoint - body->appliedCom), btVector3(0, -1, 0),
                                    btVector3(-1, 0, 0), w.suspensionRestLength, w.radius, tuning, w.front);
            info.m_suspensionStiffness = w.suspensionStiffness;
            info.m_wheelsDampingCompression = w.dampingCompression;
            info.m_wheelsDampingRelaxation = w.dampingRelaxation;
            info.m_frictionSlip = w.frictionSlip;
            info.m_rollInfluence = w.rollInfluence;
            // Bullet takes this one in centimetres: 0.3 m becomes 30.
            info.m_maxSuspensionTravelCm = w.maxSuspensionTravel * 100.0f;
            info.m_maxSuspensionForce = w.maxSuspensionForce;
        }
        // Gives the wheels valid transforms before the first step has run.
        for (int i = 0; i < v.vehicle->getNumWheels(); ++i) v.vehicle->updateWheelTransform(i, false);
        v.body = body;
        v.builtCom = body->appliedCom;
        body->vehicle = &v;
    }
    // Written at each sync, so a control value holds until the component changes it.
    for (int i = 0; i < comp->wheelCount(); ++i) {
        const auto& ctl = comp->controls_[static_cast<std::size_t>(i)];
        v.vehicle->setSteeringValue(ctl.steering, i);
        v.vehicle->applyEngineForce(ctl.engineForce, i);
        v.vehicle->setBrake(ctl.brake, i);
    }
}

void WorldImpl::pushBodyPose(BodyRec& b) {
    const GameObject& go = b.component->gameObject();
    if (b.lastPoseSerial != 0 && chainStamp(go) <= b.lastPoseSerial) return;  // nothing on the chain moved
    const Pose p = worldPose(go);
    b.lastPoseSerial = GameObject::transformSerial();
    if (p == b.lastPose) return;
    b.lastPose = p;
    const btTransform t = b.bodyTransform(p);
    // A kinematic body travels from where it was, its velocity coming from the move, unless the move
    // is a jump (a spawn, a reset): then, like a dynamic one whose object was moved by code, it is
    // put there without a velocity that would fling whatever it touches.
    bool jump = !b.kinematic;
    if (!jump) {
        const btTransform& from = b.body->getWorldTransform();
        jump = (t.getOrigin() - from.getOrigin()).length2() > kJumpDistance * kJumpDistance ||
               btFabs(t.getRotation().angleShortestPath(from.getRotation())) > kJumpAngle;
    }
    world.disturb(b.body.get());
    b.body->setWorldTransform(t);
    if (jump) b.body->setInterpolationWorldTransform(t);
}

void WorldImpl::pullBodyPose(BodyRec& b) {
    const btTransform& t = b.body->getWorldTransform();
    const Quat r = toQuat(t.getRotation());
    GameObject& go = b.component->gameObject();
    // Takes the centre offset off again: with Bullet's origin at (0,2,0), no rotation and a centre
    // of (0,0.5,0), the object goes to (0,1.5,0).
    go.setPositionAndRotation(toVec(t.getOrigin()) - r * b.appliedCom, r);
    // Without this, the next pushBodyPose() would see the write above as a move by code and
    // teleport the body.
    noteBodyPose(b);
}

void WorldImpl::teleport(BodyRec& b) {
    if (!b.inWorld || !b.component) return;
    noteBodyPose(b);
    const btTransform t = b.bodyTransform(b.lastPose);
    world.disturb(b.body.get());
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    world.updateSingleAabb(b.body.get());
}

}  // namespace kb::physics_detail
