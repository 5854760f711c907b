/*
 * Couples two bodies with a Bullet constraint and keeps coupled bodies from meeting each other.
 * The component side only stores anchors and limits and raises version_; no Bullet object is
 * touched there. syncJoints, run at the end of the world's prepare(), compares each record with
 * its component and the two bodies, and builds, rebuilds or releases the constraint. A pair that
 * gets coupled enters the unmet list and leaves it only once uncoupled with bounds apart, or when
 * a body is gone from the simulation.
 */
#include "platform/physics/joint.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/world_detail.hpp"

namespace kb {

using physics_detail::toBt;
using physics_detail::worldOf;

// onDestroyed normally clears rec_ through removeJoint, and so does the world's destructor, so
// this acts only on a joint still tied to a live record.
Joint::~Joint() {
    if (rec_)
        if (auto* w = worldOf(*this)) w->removeJoint(*this);
}

void Joint::onCreated() {
    PhysicsWorld::of(engine()).impl().addJoint(*this);
}

void Joint::onDestroyed() {
    if (auto* w = worldOf(*this)) w->removeJoint(*this);
}

// Nothing is built here. The raised version_ no longer equals the record's builtVersion, so the
// next syncJoints replaces the constraint, even when the same values are passed again.
void Joint::connect(Rigidbody& other, Vec3 anchor, Vec3 connectedAnchor) {
    other_ = &other;
    anchor_ = anchor;
    connectedAnchor_ = connectedAnchor;
    ++version_;
}

void Joint::disconnect() {
    other_.reset();
    ++version_;
}

void Joint::setAngularLimits(Vec3 lower, Vec3 upper) {
    lower_ = lower;
    upper_ = upper;
    ++version_;
}

// True from the syncJoints that builds the constraint until it is released, so it is still false
// straight after connect().
bool Joint::holding() const {
    return rec_ && rec_->constraint;
}

namespace physics_detail {

namespace {
// The coupled bodies' pairs go: the broadphase forms them again only where they are allowed to meet.
struct PairsBetween final : btOverlapCallback {
    PairsBetween(const WorldImpl& w, const BodyRec* a, const BodyRec* b) : world(w), first(a), second(b) {}
    bool processOverlap(btBroadphasePair& pair) override {
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const BodyRec* b0 = world.sideOf(o0).body;
        const BodyRec* b1 = world.sideOf(o1).body;
        // The cache may hold the two proxies in either order. Returning true tells Bullet to
        // delete the pair.
        return (b0 == first && b1 == second) || (b0 == second && b1 == first);
    }
    const WorldImpl& world;
    const BodyRec* first;
    const BodyRec* second;
};

// getAabb works the bounds out from the body's present transform, not from the boxes stored in the
// broadphase. Bounds that just touch count as overlapping.
bool boundsOverlap(const btRigidBody& a, const btRigidBody& b) {
    btVector3 amin, amax, bmin, bmax;
    a.getAabb(amin, amax);
    b.getAabb(bmin, bmax);
    return TestAabbAgainstAabb2(amin, amax, bmin, bmax);
}
}  // namespace

void WorldImpl::addJoint(Joint& j) {
    auto rec = std::make_unique<JointRec>();
    rec->component = &j;
    j.rec_ = rec.get();
    joints.push_back(std::move(rec));
}

// Only cuts the links between component and record. The record and its constraint stay until
// cleanupDead(), so a joint may be destroyed inside a contact callback without the joints list
// changing under a loop.
void WorldImpl::removeJoint(Joint& j) {
    if (!j.rec_) return;
    j.rec_->component = nullptr;
    j.rec_ = nullptr;
    deadRecords = true;
}

bool WorldImpl::unmetPair(const BodyRec* a, const BodyRec* b) const {
    for (const auto& [x, y] : unmet)
        if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
}

void WorldImpl::dropPairsBetween(const BodyRec* a, const BodyRec* b) {
    PairsBetween drop(*this, a, b);
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
    // Keys are collected first, so the walk over tracked is finished before dropPair() is called.
    std::vector<PairKey> keys;
    for (const TrackedPair& t : tracked)
        if ((t.a->owner == a && t.b->owner == b) || (t.a->owner == b && t.b->owner == a))
            keys.push_back(t.key);
    for (const PairKey& k : keys) dropPair(k);
}

void WorldImpl::releaseJoint(JointRec& j) {
    if (!j.constraint) return;
    // The constraint must leave the world while it and both bodies still exist, because Bullet
    // unlinks it from the two bodies here.
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    // The pair stays unmet (see syncJoints) until the bodies have come apart.
    j.a = nullptr;
    j.b = nullptr;
}

// The constraint refers to both btRigidBody objects, so either end counts. The record stays in the
// list, and syncJoints can build a new constraint later.
void WorldImpl::releaseJointsOf(const BodyRec& b) {
    for (auto& j : joints)
        if (j->constraint && (j->a == &b || j->b == &b)) releaseJoint(*j);
}

void WorldImpl::syncJoints() {
    for (auto& jp : joints) {
        JointRec& j = *jp;
        Joint* comp = j.component;
        BodyRec* a = nullptr;
        BodyRec* b = nullptr;
        if (comp && comp->enabled() && comp->gameObject().activeInHierarchy()) {
            auto it = bodyByObject.find(&comp->gameObject());
            if (it != bodyByObject.end()) a = it->second;
            if (Rigidbody* other = comp->other_.get()) {
                auto ot = bodyByObject.find(&other->gameObject());
                if (ot != bodyByObject.end()) b = ot->second;
            }
        }
        // A missing, disabled or inactive side, or a joint from a body to itself, gives up the
        // constraint but keeps the record, so the coupling returns once both bodies are found
        // again.
        if (!a || !b || a == b) {
            releaseJoint(j);
            continue;
        }
        // The centres of mass are compared too, because the constraint frames are measured from
        // them and would be off after a shift.
        const bool stale = !j.constraint || j.a != a || j.b != b || j.builtVersion != comp->version_ ||
                           j.builtComA != a->appliedCom || j.builtComB != b->appliedCom;
        if (!stale) continue;
        releaseJoint(j);
        // Frames at the coupling point, axes along each body's own: level when the bodies line up.
        const btTransform inA(btQuaternion::getIdentity(), toBt(comp->anchor_ - a->appliedCom));
        const btTransform inB(btQuaternion::getIdentity(), toBt(comp->connectedAnchor_ - b->appliedCom));
        // Roll is the middle angle, the one kept within ±90 degrees; yaw may swing further.
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*b->body, *a->body, inB, inA, RO_XZY);
        // Lower and upper limits of zero on all three axes lock the two anchor points together.
        j.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
        j.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
        j.constraint->setAngularLowerLimit(toBt(comp->lower_));
        j.constraint->setAngularUpperLimit(toBt(comp->upper_));
        world.addConstraint(j.constraint.get(), /*disableCollisionsBetweenLinkedBodies*/ true);
        j.a = a;
        j.b = b;
        j.builtVersion = comp->version_;
        j.builtComA = a->appliedCom;
        j.builtComB = b->appliedCom;
        // A rebuild for a new limit or anchor finds the pair already listed, so it is neither
        // added twice nor has its contacts dropped again.
        if (!unmetPair(a, b)) {
            unmet.emplace_back(a, b);
            dropPairsBetween(a, b);
        }
    }
    // Uncoupled pairs meet again once their bounds no longer overlap.
    std::erase_if(unmet, [this](const auto& p) {
        for (const auto& j : joints)
            if (j->constraint &&
                ((j->a == p.first && j->b == p.second) || (j->a == p.second && j->b == p.first)))
                return false;
        // Pairs with a body out of the world are forgotten at once. The check comes before the
        // bounds, which mean nothing for such a body.
        const bool live = p.first->component && p.second->component && p.first->inWorld && p.second->inWorld;
        return !live || !boundsOverlap(*p.first->body, *p.second->body);
    });
}

}  // namespace physics_detail
}  // namespace kb
