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
    unplaced_.resize(pieces_.size());
    for (std::uint32_t i = 0; i < pieces_.size(); ++i) unplaced_[i] = i;
    seen_.assign(pieces_.size(), 0);
    query_ = 0;
    grid_.clear();
    wide_.clear();
    cellsX_ = cellsZ_ = 0;
}

// Whether the piece's bounds may have changed.
bool SightLine::place(Piece& piece) {
    const MeshRenderer* m = piece.mesh.get();
    if (!m) {
        const bool was = piece.low;
        piece.low = true;  // gone: never in the way again
        return !was;
    }
    const GameObject& o = m->gameObject();
    const std::uint64_t stamp = chainStamp(o);
    if (piece.stamp == stamp) return false;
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
    return true;
}

void SightLine::buildGrid() {
    grid_.clear();
    wide_.clear();
    cellsX_ = cellsZ_ = 0;
    Vec3 lo{0.0f};
    Vec3 hi{0.0f};
    bool any = false;
    for (const Piece& p : pieces_) {
        if (p.low) continue;
        const Vec3 r{p.radius};
        lo = any ? glm::min(lo, p.centre - r) : p.centre - r;
        hi = any ? glm::max(hi, p.centre + r) : p.centre + r;
        any = true;
    }
    if (!any || !std::isfinite(lo.x + lo.z + hi.x + hi.z)) {
        // Nothing tall, or bounds beyond reckoning: every piece is a candidate.
        for (std::uint32_t i = 0; i < pieces_.size(); ++i)
            if (!pieces_[i].low) wide_.push_back(i);
        return;
    }
    constexpr int kMaxCells = 256;
    cell_ = std::max({16.0f, (hi.x - lo.x) / kMaxCells, (hi.z - lo.z) / kMaxCells});
    gridLo_ = lo;
    cellsX_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / cell_)));
    cellsZ_ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / cell_)));
    grid_.assign(static_cast<std::size_t>(cellsX_) * cellsZ_, {});
    for (std::uint32_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        if (p.low) continue;
        const int x0 = cellX(p.centre.x - p.radius), x1 = cellX(p.centre.x + p.radius);
        const int z0 = cellZ(p.centre.z - p.radius), z1 = cellZ(p.centre.z + p.radius);
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > 64) {
            wide_.push_back(i);
            continue;
        }
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) grid_[static_cast<std::size_t>(z) * cellsX_ + x].push_back(i);
    }
}

int SightLine::cellX(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - gridLo_.x) / cell_)), 0, cellsX_ - 1);
}

int SightLine::cellZ(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - gridLo_.z) / cell_)), 0, cellsZ_ - 1);
}

// The pieces listed in the cells under the box, and the wide ones, in piece order.
void SightLine::candidates(Vec3 lo, Vec3 hi) {
    near_.clear();
    ++query_;
    auto take = [&](std::uint32_t i) {
        if (seen_[i] == query_) return;
        seen_[i] = query_;
        near_.push_back(i);
    };
    for (std::uint32_t i : wide_) take(i);
    if (cellsX_ > 0 && std::isfinite(lo.x + lo.z + hi.x + hi.z)) {
        const int x0 = cellX(lo.x), x1 = cellX(hi.x), z0 = cellZ(lo.z), z1 = cellZ(hi.z);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                for (std::uint32_t i : grid_[static_cast<std::size_t>(z) * cellsX_ + x]) take(i);
    }
    std::sort(near_.begin(), near_.end());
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
    // Poses are read for every piece on a refresh, else only for those never placed yet.
    bool moved = unplaced_.size() == pieces_.size() && !pieces_.empty();
    if (refresh) {
        for (Piece& piece : pieces_) moved |= place(piece);
    } else {
        for (std::uint32_t i : unplaced_) moved |= place(pieces_[i]);
    }
    if (moved || refresh) {
        unplaced_.clear();
        for (std::uint32_t i = 0; i < pieces_.size(); ++i)
            if (pieces_[i].stamp == 0) unplaced_.push_back(i);
    }
    if (moved) buildGrid();
    candidates(lo, hi);

    std::vector<Ref<MeshRenderer>> blocking;
    for (std::uint32_t i : near_) {
        Piece& piece = pieces_[i];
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
