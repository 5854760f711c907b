/*
 * Runs Bullet's per-step passes over a cached list of awake objects instead of the whole world.
 * Adding or removing an object marks the list dirty, and the next awake() call rebuilds it along
 * with the per-object records. The island, bounds and kinematic passes all walk that list. The
 * last two also remember the inputs of each kinematic object's last result and set a settled bit
 * once these repeat, which skips the object until disturb() clears it, the list is rebuilt or, for
 * velocities, the step length changes.
 */
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

#include "platform/physics/world_detail.hpp"

namespace kb::physics_detail {
namespace {

bool sleepingScenery(const btCollisionObject& o) {
    // A static btRigidBody does not count, even asleep: upcast() finds it, so it stays on the
    // awake list.
    return !btRigidBody::upcast(&o) && o.isStaticObject() && o.getActivationState() == ISLAND_SLEEPING;
}

// The stock island passes over the awake objects only. Sleeping scenery keeps the tags the stock
// passes leave on a static object (island -1, companion -2, hit fraction 1), set once when the
// list is rebuilt.
class SceneryIslands final : public btSimulationIslandManager {
  public:
    explicit SceneryIslands(SceneryWorld& w) : world_(w) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        int index = 0;
        for (int i : world_.awake()) {
            btCollisionObject* o = objects[i];
            // Only dynamic objects get a number, without gaps, as it is their element in the
            // union-find. With a crate at world index 2, a kinematic body at 5 and a crate at 9,
            // the crates get 0 and 1.
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1.));
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld* colWorld) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        int index = 0;
        for (int i : world_.awake()) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                // The field stops being a set size and carries the world index, from which Bullet
                // finds the object when it builds islands. The count must run in the same order as
                // in updateActivationState(), or elements would name the wrong objects.
                getUnionFind().getElement(index).m_sz = i;
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

  private:
    SceneryWorld& world_;
};

}  // namespace

SceneryWorld::SceneryWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Swap the stock island manager for ours; the base destructor frees it the way it was made.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* mem = btAlignedAlloc(sizeof(SceneryIslands), 16);
    m_islandManager = new (mem) SceneryIslands(*this);
    m_ownsIslandManager = true;
}

void SceneryWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    // The object's activation state must be final before awake() next runs, because it is read
    // only during a rebuild.
    awakeDirty_ = true;
}

void SceneryWorld::removeCollisionObject(btCollisionObject* object) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    // Bullet fills the gap with the last object, so world indices change on removal too.
    awakeDirty_ = true;
}

void SceneryWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    awakeDirty_ = true;
}

void SceneryWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    awakeDirty_ = true;
}

void SceneryWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    awakeDirty_ = true;
}

const std::vector<int>& SceneryWorld::awake() {
    if (awakeDirty_) {
        awakeDirty_ = false;
        awake_.clear();
        // Emptied before the resize below so that every entry starts blank; places shift in a
        // rebuild, and an old entry could describe another object.
        kept_.clear();
        slotOf_.assign(static_cast<std::size_t>(m_collisionObjects.size()), -1);
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!sleepingScenery(*o)) {
                // If only world indices 1 and 3 are awake out of four, awake_ is {1, 3} and
                // slotOf_ is {-1, 0, -1, 1}.
                slotOf_[static_cast<std::size_t>(i)] = static_cast<int>(awake_.size());
                awake_.push_back(i);
                continue;
            }
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            o->setHitFraction(btScalar(1.));
        }
        kept_.resize(awake_.size());
        settled_.assign(awake_.size(), 0);
    }
    return awake_;
}

void SceneryWorld::disturb(const btCollisionObject* object) {
    if (awakeDirty_) return;  // everything is looked at afresh
    const int i = object->getWorldArrayIndex();
    // A negative index means the object is not in the world.
    if (i < 0 || static_cast<std::size_t>(i) >= slotOf_.size()) return;
    const int n = slotOf_[static_cast<std::size_t>(i)];
    // Only the bits go, not the kept inputs: if the write changed nothing, the next comparison
    // settles the object again.
    if (n >= 0) settled_[static_cast<std::size_t>(n)] = 0;
}

void SceneryWorld::updateAabbs() {
    // With this flag set Bullet refreshes every object, scenery included, so the short list is
    // used only when it is off.
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    const std::vector<int>& list = awake();
    for (std::size_t n = 0; n < list.size(); ++n) {
        if (settled_[n] & kBoundsSettled) continue;  // skipped either way, without a look at the object
        btCollisionObject* o = m_collisionObjects[list[n]];
        if (!o->isActive()) continue;
        if (o->isKinematicObject()) {
            // Bounds are a function of the pose and shape: a held object that did not move keeps them.
            Kept& k = kept_[n];
            // The flag is tested first because the kept transform holds nothing meaningful before
            // the first update. An object at rest is computed once, matched on the next pass, and
            // skipped from then on.
            if (k.bounds && k.shape == o->getCollisionShape() && k.boundsAt == o->getWorldTransform()) {
                settled_[n] |= kBoundsSettled;
                continue;
            }
            updateSingleAabb(o);
            k.bounds = true;
            k.shape = o->getCollisionShape();
            k.boundsAt = o->getWorldTransform();
            continue;
        }
        updateSingleAabb(o);
    }
}

void SceneryWorld::saveKinematicState(btScalar timeStep) {
    const std::vector<int>& list = awake();
    if (timeStep != settledStep_) {
        settledStep_ = timeStep;
        // Velocity is distance over step: 0.1 m is 5 m/s in 0.02 s but 2.5 m/s in 0.04 s. Bounds
        // do not depend on the step, so their bit stays.
        for (std::uint8_t& s : settled_) s &= static_cast<std::uint8_t>(~kMotionSettled);
    }
    for (std::size_t n = 0; n < list.size(); ++n) {
        if (settled_[n] & kMotionSettled) continue;
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[list[n]]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        // The velocity comes from the last and the present pose alone: with both, the step and the
        // velocities it left all as they were, it would come out the same again.
        Kept& k = kept_[n];
        // A motion state would supply the pose inside Bullet's call, too late to compare here, so
        // such a body is always worked out. After a move from 0 to 0.1, the next pass sees 0.1 to
        // 0.1 and yields zero velocity, the one after matches and settles, and later ones skip.
        if (k.motion && k.step == timeStep && !body->getMotionState() &&
            k.from == body->getInterpolationWorldTransform() && k.to == body->getWorldTransform() &&
            k.linear == body->getLinearVelocity() && k.angular == body->getAngularVelocity() &&
            k.interpolatedLinear == body->getInterpolationLinearVelocity() &&
            k.interpolatedAngular == body->getInterpolationAngularVelocity()) {
            settled_[n] |= kMotionSettled;
            continue;
        }
        // Copied before the call, which overwrites the interpolation pose with the present one.
        const btTransform from = body->getInterpolationWorldTransform();
        body->saveKinematicState(timeStep);
        k.motion = true;
        k.step = timeStep;
        k.from = from;
        k.to = body->getWorldTransform();
        k.linear = body->getLinearVelocity();
        k.angular = body->getAngularVelocity();
        k.interpolatedLinear = body->getInterpolationLinearVelocity();
        k.interpolatedAngular = body->getInterpolationAngularVelocity();
    }
}

}  // namespace kb::physics_detail
