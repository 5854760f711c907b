// Which collision objects may meet, and the world pose every sync compares against.

#include <algorithm>

#include "platform/physics/world_detail.hpp"

namespace kb::physics_detail {

// Climbs from the object to the root, applying each parent's scale, then rotation, then position
// to the pose gathered so far. Without rotation, a child at (1,0,0) under a parent at (5,0,0) with
// scale 2 ends at 5 + 2 * 1, so (7,0,0).
Pose worldPose(const GameObject& object) {
    Pose p{object.localPosition(), object.localRotation(), object.localScale()};
    for (const GameObject* a = object.parent(); a; a = a->parent()) {
        p.position = a->localPosition() + a->localRotation() * (a->localScale() * p.position);
        p.rotation = a->localRotation() * p.rotation;
        p.scale = a->localScale() * p.scale;
    }
    return p;
}

Vec3 worldScale(const GameObject& object) {
    Vec3 scale = object.localScale();
    for (const GameObject* a = object.parent(); a; a = a->parent()) scale = a->localScale() * scale;
    return scale;
}

// Takes the largest stamp on the way to the root, because a moved ancestor moves this object too:
// stamps 4, 9 and 2 give 9.
std::uint64_t chainStamp(const GameObject& object) {
    std::uint64_t stamp = object.transformStamp();
    for (const GameObject* a = object.parent(); a; a = a->parent())
        stamp = std::max(stamp, a->transformStamp());
    return stamp;
}

btTransform BodyRec::bodyTransform(const Pose& objectPose) const {
    const btTransform t(toBt(objectPose.rotation), toBt(objectPose.position));
    // Multiplied on the right, the offset turns with the object: at (0,1,0), turned 90 degrees
    // about z, an offset of (1,0,0) lands at (0,2,0). A btTransform carries no scale.
    return t * btTransform(btQuaternion::getIdentity(), toBt(appliedCom));
}
// Bullet asks this when two bounding boxes overlap; false keeps the pair from ever producing
// contacts.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return world.pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

WorldImpl::Side WorldImpl::sideOf(const btCollisionObject* o) const {
    Side s;
    if (!o) return s;
    // The user index tells which record type the user pointer holds, so it is tested before the
    // cast. An object with neither tag stays unknown, and pairAllowed() refuses it.
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        s.known = true;
        s.body = b;
        s.layer = b->layer;
    } else if (o->getUserIndex() == kColliderObject) {
        const auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
        s.known = true;
        s.body = c->owner;
        s.layer = c->layer;
    }
    return s;
}

bool WorldImpl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const Side sa = sideOf(a);
    const Side sb = sideOf(b);
    if (!sa.known || !sb.known) return false;
    // Scenery never meets scenery, and the parts of one body never meet each other.
    if (!sa.body && !sb.body) return false;
    // Two null bodies have already returned above, so equality here means one shared body.
    if (sa.body == sb.body) return false;
    if (sa.body && sb.body && !unmet.empty() && unmetPair(sa.body, sb.body)) return false;
    return layersCollide(sa.layer, sb.layer);
}

bool WorldImpl::layersCollide(int a, int b) const {
    // Layers outside 0..31 collide with everything; the test also keeps the array index and the
    // shift in range.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    // With mask 0b0101 for `a`, layer 2 collides and layer 1 does not. Only the row of `a` is
    // read, so the order of the arguments is irrelevant only while the masks are symmetric.
    return (layerMasks[static_cast<std::size_t>(a)] >> b) & 1u;
}

ColliderRec* WorldImpl::colliderAt(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        // The child index doubles as the position in `solids`, so both must keep the same order.
        // An index outside it gives null, which gatherTouches() skips.
        if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
            return b->solids[static_cast<std::size_t>(childIndex)];
    }
    return nullptr;
}

}  // namespace kb::physics_detail
