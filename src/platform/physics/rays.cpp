// Ray casts over the broadphase with exact tests for boxes and spheres, Bullet's own for the rest
// (capsules, meshes). The wheels of every vehicle cast four of these per step.

#include <algorithm>

#include "platform/physics/world_detail.hpp"

namespace kb::physics_detail {

namespace {

// Entering fraction of the segment into an oriented box; a segment starting inside does not hit.
bool rayBox(const btTransform& xf, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
    // In the box's own frame the box is three slabs, and the segment hits if its spans inside all
    // three overlap. With half extents of 1, from (0, 0, -3) to (0, 0, 3), the z slab gives t0 =
    // 1/3 and t1 = 2/3, so the hit is at 1/3 with normal -z.
    const btTransform inv = xf.inverse();
    const btVector3 a = inv(from);
    const btVector3 d = inv(to) - a;
    btScalar enter = 0;
    btScalar leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // The segment runs parallel to this slab. Dividing by d[i] would blow up, so it either
        // lies between the two faces or misses the box.
        if (btFabs(d[i]) < btScalar(1e-9)) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        btScalar sign = -1;
        // Travelling towards negative coordinates meets the positive face first, so the two
        // fractions swap and the normal points the other way.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = sign;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // No face was crossed after the start, so the segment began inside the box or has no length.
    if (axis < 0) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    // Only the rotation applies, since a normal is a direction and must not be moved by the box's
    // position.
    normal = xf.getBasis() * local;
    return true;
}

// Solves |m + d t| = radius for t. With radius 1 at the origin, from (0, 0, -3) to (0, 0, 3): a =
// 36, b = -18, c = 8, disc = 36, so t = (18 - 6) / 36 = 1/3.
bool raySphere(const btVector3& centre, btScalar radius, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    const btVector3 m = from - centre;
    const btScalar a = d.dot(d);
    const btScalar b = m.dot(d);
    const btScalar c = m.dot(m) - radius * radius;
    if (a <= 0 || c <= 0) return false;  // no length, or starting inside
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    // The smaller root is where the segment enters. A negative one puts the sphere behind the
    // start, and one above 1 puts it past the end.
    const btScalar t = (-b - btSqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (m + d * t).normalized();
    return true;
}

// Bullet calls process() for each proxy whose bounds the ray may cross, in no promised order of
// distance, so the nearest hit so far is kept in best. The query and result are held by reference
// and must outlive the cast.
struct Caster final : btBroadphaseRayCallback {
    Caster(const WorldImpl& w, const WorldImpl::RayQuery& q, WorldImpl::RayResult& r)
        : world(w), query(q), best(r) {
        btVector3 dir = q.to - q.from;
        const btScalar len = dir.length();
        if (len > 0) dir /= len;
        for (int i = 0; i < 3; ++i) {
            // The tree walk multiplies by these inverses, so a zero component gets a very large
            // number in place of a division by zero.
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The direction has unit length, so the walk's limit is the segment's length in metres.
        m_lambda_max = len;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!query.hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return true;
        const WorldImpl::Side side = world.sideOf(o);
        if (!side.known) return true;
        // The null check matters: without it, a query that skips no body would pass over every
        // object whose side has a null body.
        if (query.skipBody && side.body == query.skipBody) return true;
        // A negative layer in the query turns layer filtering off.
        if (query.layer >= 0 && !world.layersCollide(query.layer, side.layer)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            // Each child is tested by itself at its own place in the world, and its index is kept
            // so that colliderAt() can tell which collider was hit. Objects with a single shape
            // use -1.
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(o, compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i),
                     i);
        } else {
            test(o, shape, o->getWorldTransform(), -1);
        }
        return true;
    }

    void test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf, int child) {
        btScalar fraction = best.fraction;
        btVector3 normal;
        bool hit = false;
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                hit = rayBox(xf, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                             query.from, query.to, fraction, normal);
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                hit = raySphere(xf.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(),
                                query.from, query.to, fraction, normal);
                break;
            default: {
                btCollisionWorld::ClosestRayResultCallback cb(query.from, query.to);
                // Starting from the best fraction so far lets Bullet discard anything farther
                // away.
                cb.m_closestHitFraction = best.fraction;
                const btTransform fromXf(btQuaternion::getIdentity(), query.from);
                const btTransform toXf(btQuaternion::getIdentity(), query.to);
                // The child's shape and transform are passed in place of the object's own, so only
                // this child is tested.
                btCollisionWorld::rayTestSingle(fromXf, toXf, const_cast<btCollisionObject*>(o), shape, xf,
                                                cb);
                hit = cb.hasHit();
                fraction = cb.m_closestHitFraction;
                normal = cb.m_hitNormalWorld;
                break;
            }
        }
        // Strictly nearer, so the first of two equal hits stays. As best starts at 1, touching
        // something exactly at the segment's end is no hit.
        if (hit && fraction < best.fraction) {
            best.object = o;
            best.childIndex = child;
            best.fraction = fraction;
            best.normal = normal;
        }
    }

    const WorldImpl& world;
    const WorldImpl::RayQuery& query;
    WorldImpl::RayResult& best;
};

// Lets Bullet's vehicle cast its wheel rays through castRay(). The chassis body is skipped so that
// a wheel does not stand on its own vehicle, and its layer decides what counts as ground. World
// and body are held by reference and must outlive this object.
struct VehicleRaycaster final : btVehicleRaycaster {
    VehicleRaycaster(const WorldImpl& w, const BodyRec& b) : world(w), body(b) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        WorldImpl::RayQuery q{from, to};
        q.skipBody = &body;
        q.layer = body.layer;
        WorldImpl::RayResult r;
        if (!world.castRay(q, r)) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, r.fraction);
        result.m_hitNormalInWorld = r.normal.normalized();
        result.m_distFraction = r.fraction;
        // Bullet takes any non-null pointer as a hit, and null as a wheel in the air.
        return const_cast<btCollisionObject*>(r.object);
    }
    const WorldImpl& world;
    const BodyRec& body;
};

}  // namespace

// Clears what the caller passed in, so one result can be used for several casts. Fraction 1 is the
// end of the segment, and an object still null afterwards means nothing was hit.
bool WorldImpl::castRay(const RayQuery& query, RayResult& result) const {
    result = RayResult{};
    result.fraction = 1;
    Caster caster(*this, query, result);
    // The broadphase is not changed by a ray; Bullet only lacks the const overload.
    const_cast<btDbvtBroadphase&>(broadphase).rayTest(query.from, query.to, caster);
    return result.object != nullptr;
}

std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(const WorldImpl& world, const BodyRec& body) {
    return std::make_unique<VehicleRaycaster>(world, body);
}

}  // namespace kb::physics_detail
