#include "platform/vehicle/sight_line.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"

namespace kb {
namespace {

void collect(GameObject& o, std::vector<MeshRenderer*>& out) {
    for (MeshRenderer* m : o.getComponents<MeshRenderer>()) out.push_back(m);
    for (GameObject* child : o.children()) collect(*child, out);
}

// The pose of `o` changed since `stamp` when any object on its chain up to the root did.
std::uint64_t chainStamp(const GameObject& o) {
    std::uint64_t s = 0;
    for (const GameObject* p = &o; p; p = p->parent()) s = std::max(s, p->transformStamp());
    return s;
}

bool nearSegment(Vec3 centre, float radius, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    const float len2 = glm::dot(d, d);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(centre - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 closest = a + d * t;
    return glm::dot(centre - closest, centre - closest) <= radius * radius;
}

}  // namespace

bool SightLine::crosses(const Mat4& toLocal, Vec3 half, Vec3 a, Vec3 b) {
    const Vec3 p = Vec3(toLocal * Vec4(a, 1.0f));
    const Vec3 d = Vec3(toLocal * Vec4(b, 1.0f)) - p;
    // Slabs: the part of the segment (0..1) inside each pair of faces.
    float enter = 0.0f;
    float leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (std::abs(p[i]) > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - p[i]) / d[i];
        float t1 = (half[i] - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void SightLine::gather() {
    gatheredAt_ = GameObject::hierarchySerial();
    pieces_.clear();
    GameObject* root = scenery.get();
    if (!root) return;
    std::vector<MeshRenderer*> meshes;
    collect(*root, meshes);
    for (MeshRenderer* m : meshes) {
        Piece p;
        p.mesh = m;
        p.half = m->size * 0.5f;
        pieces_.push_back(p);
    }
}

void SightLine::place(Piece& piece) {
    const MeshRenderer* m = piece.mesh.get();
    if (!m) {
        piece.low = true;  // gone: never in the way again
        return;
    }
    const GameObject& o = m->gameObject();
    const std::uint64_t stamp = chainStamp(o);
    if (piece.stamp == stamp) return;
    piece.stamp = stamp;
    const Mat4 toWorld = o.localToWorld();
    piece.toLocal = glm::inverse(toWorld);
    const Vec3 extent{glm::length(Vec3(toWorld[0])) * piece.half.x,
                      glm::length(Vec3(toWorld[1])) * piece.half.y,
                      glm::length(Vec3(toWorld[2])) * piece.half.z};
    piece.centre = Vec3(toWorld[3]);
    piece.radius = glm::length(extent);
    // Only what stands tall enough blocks a view.
    piece.low = extent.y * 2.0f < minHeight;
}

void SightLine::onLateFrame() {
    if (GameObject::hierarchySerial() != gatheredAt_) gather();
    if (target_.tag() != targetTag) target_ = TaggedObject(targetTag, 1);
    const GameObject* target = target_.get(engine());
    if (!target) {
        showAll();
        return;
    }
    const Vec3 eye = gameObject().position();
    points_.clear();
    for (const Vec3& local : sightPoints) points_.push_back(target->transformPoint(local));

    // Scenery stands still: poses are read again only now and then, and after the tree changed.
    const bool refresh = ++sinceRefresh_ >= kRefreshFrames;
    if (refresh) sinceRefresh_ = 0;
    // The box around every sight line: most of the city lies outside it and costs a few compares.
    Vec3 lo = eye;
    Vec3 hi = eye;
    for (const Vec3& p : points_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    std::vector<Ref<MeshRenderer>> blocking;
    for (Piece& piece : pieces_) {
        if (refresh || piece.stamp == 0) place(piece);
        if (piece.low) continue;
        const Vec3& c = piece.centre;
        const float r = piece.radius;
        if (c.x + r < lo.x || c.x - r > hi.x || c.y + r < lo.y || c.y - r > hi.y || c.z + r < lo.z ||
            c.z - r > hi.z)
            continue;
        MeshRenderer* m = piece.mesh.get();
        if (!m || !m->gameObject().activeInHierarchy()) continue;
        // Cheap first: a sight line must come within the piece's bounding sphere.
        const bool blocks = std::any_of(points_.begin(), points_.end(), [&](const Vec3& p) {
            return nearSegment(piece.centre, piece.radius, eye, p) &&
                   crosses(piece.toLocal, piece.half, eye, p);
        });
        if (blocks) blocking.emplace_back(m);
    }

    // Bring back what no longer blocks; fade what newly does (only meshes that were drawn).
    std::vector<Faded> now;
    for (Faded& f : faded_) {
        const bool still = std::find(blocking.begin(), blocking.end(), f.mesh) != blocking.end();
        if (still && f.mesh) {
            now.push_back(std::move(f));
        } else {
            restore(f);
        }
    }
    for (const Ref<MeshRenderer>& b : blocking) {
        MeshRenderer* m = b.get();
        const bool mine = std::any_of(now.begin(), now.end(), [&](const Faded& f) { return f.mesh == b; });
        if (mine || !m->enabled()) continue;
        Faded f{b, m->material(), nullptr};
        if (fadeAlpha > 0.0f && f.original) {
            // A copy for this mesh alone, so other meshes sharing the material keep their looks.
            f.faded = std::make_shared<Material>(*f.original);
            Color c = f.faded->color();
            c.a *= fadeAlpha;
            f.faded->setColor(c);
            m->setMaterial(f.faded);
        } else {
            m->setEnabled(false);
        }
        now.push_back(std::move(f));
    }
    faded_ = std::move(now);
}

void SightLine::restore(const Faded& f) {
    MeshRenderer* m = f.mesh.get();
    if (!m) return;
    if (f.faded) {
        // Put back only our own copy: a material set since by someone else stays.
        if (m->material() == f.faded) m->setMaterial(f.original);
    } else {
        m->setEnabled(true);
    }
}

void SightLine::onDisabled() {
    showAll();
}

void SightLine::showAll() {
    for (const Faded& f : faded_) restore(f);
    faded_.clear();
}

}  // namespace kb
