/*
 * Gives an object one mesh renderer with a material made for it, either on a new child placed in
 * its parent's frame or on the object itself.
 */
#include "world/meshes.hpp"

#include "platform/core/engine.hpp"

namespace content {

kb::GameObject* meshPart(kb::GameObject& parent, const std::string& name, kb::MeshShape shape, kb::Vec3 size,
                         kb::Vec3 at, kb::Color color, kb::Color glow) {
    kb::GameObject* o = parent.engine().createObject(name, &parent);
    o->setLocalPosition(at);
    auto* mesh = o->addComponent<kb::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    kb::MaterialRef material = kb::makeMaterial(name, color);
    // Black means no glow: the emission colour then stays as makeMaterial left it. Set it before
    // the handle is moved into the renderer below.
    if (glow != kb::colors::black) material->setColor("_EmissionColor", glow);
    mesh->setMaterial(std::move(material));
    return o;
}

kb::MeshRenderer* addMesh(kb::GameObject& o, kb::MeshShape shape, kb::Vec3 size, const std::string& material,
                          kb::Color color) {
    auto* mesh = o.addComponent<kb::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->setMaterial(kb::makeMaterial(material, color));
    return mesh;
}

}  // namespace content
