#pragma once
// What a trigger or collision callback is told about the other side.

#include <string>

#include "platform/core/math.hpp"

namespace kb {

class GameObject;

// "The other" is the other collider: its own object and that object's tag (not its body's root).
struct Contact {
    GameObject* other = nullptr;  // valid for the duration of the callback
    std::string otherTag;
    GameObject* otherBody = nullptr;  // the object of the body the other collider belongs to, if any

    const std::string& tag() const { return otherTag; }
    bool compareTag(std::string_view t) const { return otherTag == t; }
};

struct Collision : Contact {
    Vec3 relativeVelocity{0.0f};
};

}  // namespace kb
