#pragma once
// What the renderer draws: materials, mesh renderers and cameras.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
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
    void setColor(const std::string& property, Color c) { colors_[property] = c; }
    // An unset property reads black.
    Color getColor(const std::string& property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? colors::black : it->second;
    }
    bool hasProperty(const std::string& property) const { return colors_.count(property) != 0; }

  private:
    std::map<std::string, Color> colors_;
};
using MaterialRef = std::shared_ptr<Material>;
inline MaterialRef makeMaterial(std::string name, Color color = colors::white) {
    return std::make_shared<Material>(std::move(name), color);
}

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer : public Component {
  public:
    MeshShape shape = MeshShape::Box;
    Vec3 size{1.0f};  // local extents of the shape before the object's scale
    std::vector<MaterialRef> materials;
    // Drawn only by cameras that draw into a canvas (the minimap's): map pins the street never shows.
    bool mapOnly = false;

    MaterialRef material() const { return materials.empty() ? nullptr : materials.front(); }
    void setMaterial(MaterialRef m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
};

class Camera : public Component {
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
};

}  // namespace kb
