/*
 * Keeps a Bullet world's per-step walks off sleeping scenery. Adding or removing an object marks
 * the index list dirty, and awake() rebuilds it at the next request; the island passes, the bounds
 * update and the kinematic pass then go through that list. A static object's activation state must
 * therefore be set before the next rebuild reads it.
 */
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

#include "platform/physics/world_detail.hpp"

namespace kb::physics_detail {
namespace {

// A body's trigger is not a rigid body either, but it is placed as kinematic and kept active, so
// it fails this test and stays on the list.
bool sleepingScenery(const btCollisionObject& o) {
    return !btRigidBody::upcast(&o) && o.isStaticObject() && o.getActivationState() == ISLAND_SLEEPING;
}

// The stock island passes over the awake objects only. Sleeping scenery keeps the tags the stock
// passes leave on a static object (island -1, companion -2, hit fraction 1), set once when the
// list is rebuilt.
class SceneryIslands final : public btSimulationIslandManager {
  public:
    explicit SceneryIslands(SceneryWorld& w) : world_(w) {}

    // Numbers the movable objects from 0, and the tag serves as the union-find slot. With awake
    // objects 0, 3 and 5, where 3 is kinematic, object 0 gets slot 0, object 5 gets slot 1, and
    // the union-find holds two elements.
    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        int index = 0;
        for (int i : world_.awake()) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1.));
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld* colWorld) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        // Counts in the same order as updateActivationState(), so each index meets its own slot
        // again; the list must not change between the two passes.
        int index = 0;
        for (int i : world_.awake()) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                // Bullet's island building reads m_sz as an index into the world's object array,
                // so it takes i, not the position in the awake list.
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
    // Allocated with Bullet's aligned allocator because the base destructor runs the destructor by
    // hand and releases the memory with btAlignedFree.
    void* mem = btAlignedAlloc(sizeof(SceneryIslands), 16);
    m_islandManager = new (mem) SceneryIslands(*this);
    m_ownsIslandManager = true;
}

void SceneryWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    awakeDirty_ = true;
}

// Bullet fills the gap with the last object, so a removal can also change another object's index.
void SceneryWorld::removeCollisionObject(btCollisionObject* object) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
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

// With a body at 0, scenery at 1 and a body's trigger at 2 the result is {0, 2}. The reference
// shows new contents after the next rebuild.
const std::vector<int>& SceneryWorld::awake() {
    if (awakeDirty_) {
        awakeDirty_ = false;
        awake_.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!sleepingScenery(*o)) {
                awake_.push_back(i);
                continue;
            }
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            o->setHitFraction(btScalar(1.));
        }
    }
    return awake_;
}

void SceneryWorld::updateAabbs() {
    // Bullet's force flag asks for the bounds of all objects, scenery included, so the short list
    // cannot serve here.
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (int i : awake()) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->isActive()) updateSingleAabb(o);
    }
}

// Bullet derives a kinematic body's velocity from the gap between its interpolation and world
// transforms: 0.5 m in a 0.02 s step gives 25 m/s.
void SceneryWorld::saveKinematicState(btScalar timeStep) {
    for (int i : awake()) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

}  // namespace kb::physics_detail
