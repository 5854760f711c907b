#pragma once
// What the renderer draws: materials, mesh renderers and cameras.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/enlisted.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/widgets.hpp"

namespace kb {

class Material {
  public:
    explicit Material(std::string name = "material", Color color = colors::white) : name(std::move(name)) {
        setColor(color);
    }
    std::string name;

    // The main colour is the "_Color" property.
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    void setColor(const std::string& property, Color c) {
        colors_[property] = c;
        serial_ = nextSerial();
    }
    // An unset property reads black.
    Color getColor(const std::string& property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? colors::black : it->second;
    }
    bool hasProperty(const std::string& property) const { return colors_.count(property) != 0; }
    // Changes with every colour set, unique across materials: what a cache of its colours keys on.
    std::uint64_t serial() const { return serial_; }

  private:
    static std::uint64_t nextSerial() {
        static std::uint64_t s = 0;
        return ++s;
    }
    std::map<std::string, Color> colors_;
    std::uint64_t serial_ = nextSerial();
};
using MaterialRef = std::shared_ptr<Material>;
inline MaterialRef makeMaterial(std::string name, Color color = colors::white) {
    return std::make_shared<Material>(std::move(name), color);
}

// Disc: flat like Plane and round, for glows. RoundedBox: a box with rounded vertical edges (vehicle
// bodies). Wedge: a box whose top slopes down towards +z (bonnets, windscreens). OpenBox: a box without
// its top face, for a body whose top another part covers (a bus under its roof section). Dome: the upper
// half of the sphere, open below, for a cap whose lower half lies inside what it sits on (snow on a crown).
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Disc, RoundedBox, Wedge, OpenBox, Dome };

// The renderer's cache of one mesh renderer: its world matrix and colours as last drawn, and what they
// were derived from. Only the window's drawer reads or writes it.
struct MeshDrawCache {
    float instance[32] = {};  // model matrix, normal matrix, colour, emission
    Vec3 centre{0.0f};
    float radius = 0.0f;
    float top = 0.0f;          // the highest point of its bounds
    float round = 0.0f;        // radius of its round part (0 for flat shapes), for the level of detail
    std::uint64_t poseAt = 0;  // transform serial the matrix was computed at; 0 for never
    const Material* material = nullptr;
    std::uint64_t materialSerial = 0;
    MeshShape shape = MeshShape::Box;
    Vec3 size{0.0f};
    unsigned flags = 0;
    std::uint64_t changedFrame = 0;  // the drawer's frame of the last change
    bool hidden = false;             // nothing to draw (clear and unlit)
    bool inStatic = false;           // in the drawer's static instances
    bool dormant = false;            // still and out of every camera's reach: left out of drawing
};

class MeshRenderer : public Component, public Enlisted<MeshRenderer> {
  public:
    MeshShape shape = MeshShape::Box;
    Vec3 size{1.0f};  // local extents of the shape before the object's scale
    std::vector<MaterialRef> materials;
    // Drawn only by cameras that draw into a canvas (the minimap's): map pins the street never shows.
    bool mapOnly = false;
    // Adds its emission to what lies behind, brightest at its centre and fading to nothing at its rim
    // (light falling on the road); casts no shadow.
    bool additive = false;
    // Neither casts a shadow nor is drawn into the sun's shadow map (glass, markings on the road).
    bool castsShadow = true;
    mutable MeshDrawCache drawCache;

    void onEnabled() override { enlist(this); }
    void onDisabled() override { delist(); }

    MaterialRef material() const { return materials.empty() ? nullptr : materials.front(); }
    void setMaterial(MaterialRef m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
};

// Many small copies of one shape drawn together in one instanced draw (falling snow, leaves): the
// particles are no objects of their own, their owner places them every frame in this object's frame.
// Lit like mesh renderers; they cast no shadow.
class ParticleRenderer : public Component, public Enlisted<ParticleRenderer> {
  public:
    struct Particle {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 size{1.0f};
        Color color = colors::white;
        Color glow = colors::black;
    };
    MeshShape shape = MeshShape::Box;
    std::vector<Particle> particles;

    void onEnabled() override { enlist(this); }
    void onDisabled() override { delist(); }
};

class Camera : public Component, public Enlisted<Camera> {
  public:
    float aspect = 9.0f / 16.0f;  // width / height
    float fieldOfView = 60.0f;    // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int depth = 0;  // the enabled camera with the highest depth draws last (on top)

    // The enabled camera on an object tagged "MainCamera", or none.
    static Camera* main();
    // Where a point of the world shows in a window of `window` pixels (origin top left), the view kept
    // at the camera's own aspect in the middle of the window as it is drawn; none behind the camera.
    std::optional<Vec2> toScreen(Vec3 world, Vec2 window) const;

    void onEnabled() override { enlist(this); }
    void onDisabled() override { delist(); }
};

}  // namespace kb
