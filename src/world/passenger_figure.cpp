#include "world/passenger_figure.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.hpp"
#include "platform/media/animation.hpp"
#include "world/meshes.hpp"

namespace content {
namespace {

constexpr float kTwoPi = 6.2831853f;
// Further than this in one frame is a passenger put somewhere (into the bus, at the door), not a step.
constexpr float kJump = 1.0f;
// How quickly it starts and stops walking, and raises or lowers its arm, per second.
constexpr float kEase = 6.0f;

float easeTowards(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

kb::Quat turn(float degrees, kb::Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

}  // namespace

void WalkCycle::onEnabled() {
    animator_ = gameObject().getComponent<kb::Animator>();
    seen_ = false;
    walking_ = 0.0f;
    waving_ = 0.0f;
    still_ = false;
}

void WalkCycle::onLateFrame() {
    const float dt = engine().time().deltaTime();
    if (dt <= 0.0f) return;
    const kb::Vec3 at = gameObject().position();
    kb::Vec3 moved = at - last_;
    moved.y = 0.0f;
    const float distance = glm::length(moved);
    const bool stepped = seen_ && distance <= kJump;
    last_ = at;
    seen_ = true;
    const float speed = stepped ? distance / dt : 0.0f;
    const bool walks = speed > walkingSpeed;
    if (walks) {
        // Swing across the way it goes, in its own frame (a passenger may side-step while facing on).
        const kb::Vec3 local = glm::inverse(gameObject().rotation()) * (moved / distance);
        const kb::Vec3 across{local.z, 0.0f, -local.x};
        if (glm::length(across) > 1e-3f)
            swingAxis_ =
                glm::normalize(glm::mix(swingAxis_, glm::normalize(across), std::min(1.0f, kEase * dt)) +
                               kb::Vec3{1e-6f, 0.0f, 0.0f});
        phase_ = std::fmod(phase_ + distance / std::max(stride, 0.1f) * kTwoPi, kTwoPi);
    }
    walking_ = easeTowards(walking_, walks ? 1.0f : 0.0f, kEase * dt);
    if (!walks && walking_ == 0.0f) phase_ = 0.0f;
    const kb::Animator* animator = animator_.get();
    const bool waves = animator && animator->getBool("waving") && !walks;
    waving_ = easeTowards(waving_, waves ? 1.0f : 0.0f, kEase * 0.5f * dt);
    waveClock_ = waving_ > 0.0f ? waveClock_ + dt : 0.0f;
    // Standing and posed so already: nothing to write, so its parts can settle as still scenery.
    if (walking_ == 0.0f && waving_ == 0.0f) {
        if (still_) return;
        still_ = true;
    } else {
        still_ = false;
    }
    pose(waving_);
}

void WalkCycle::pose(float wave) {
    const float s = std::sin(phase_) * walking_;
    if (kb::GameObject* b = body.get())
        b->setLocalPosition(
            {0.0f, bodyHeight + bob * walking_ * (0.5f - 0.5f * std::cos(2.0f * phase_)), 0.0f});
    if (kb::GameObject* l = leftHip.get()) l->setLocalRotation(turn(legSwing * s, swingAxis_));
    if (kb::GameObject* r = rightHip.get()) r->setLocalRotation(turn(-legSwing * s, swingAxis_));
    // Arms swing against the legs.
    if (kb::GameObject* l = leftShoulder.get()) l->setLocalRotation(turn(-armSwing * s, swingAxis_));
    if (kb::GameObject* r = rightShoulder.get()) {
        // A wave: the arm raised out to the side, the hand going to and fro.
        const float raise = 150.0f * wave + 18.0f * wave * std::sin(waveClock_ * 9.0f);
        r->setLocalRotation(turn(armSwing * s, swingAxis_) * turn(raise, kb::Vec3{0.0f, 0.0f, 1.0f}));
    }
}

WalkCycle* addPassengerFigure(kb::GameObject& root, float height, const FigureColours& colours) {
    kb::Engine& e = root.engine();
    const float hip = height * 0.48f;
    const float shoulder = height * 0.81f;
    kb::GameObject* figure = e.createObject("Figure", &root);
    meshPart(*figure, "Torso", kb::MeshShape::Capsule, {0.44f, shoulder - hip + 0.22f, 0.3f},
             {0.0f, (hip + shoulder) * 0.5f + 0.02f, 0.0f}, colours.coat);
    meshPart(*figure, "Head", kb::MeshShape::Sphere, kb::Vec3{0.27f}, {0.0f, height - 0.15f, 0.0f},
             colours.skin);
    auto* walk = root.addComponent<WalkCycle>();
    walk->body = figure;
    walk->stride = height * 0.75f;
    auto limb = [&](const char* name, float x, float y, kb::Vec3 size, kb::Color colour) {
        kb::GameObject* pivot = e.createObject(name, figure);
        pivot->setLocalPosition({x, y, 0.0f});
        // Boxes: a handful of triangles each, where a round limb would cost a few hundred.
        block(*pivot, "Limb", size, {0.0f, -size.y * 0.5f + 0.04f, 0.0f}, colour);
        return pivot;
    };
    const kb::Vec3 leg{0.15f, hip, 0.16f};
    walk->leftHip = limb("LeftHip", -0.11f, hip, leg, colours.trousers);
    walk->rightHip = limb("RightHip", 0.11f, hip, leg, colours.trousers);
    const kb::Vec3 arm{0.1f, height * 0.36f, 0.11f};
    walk->leftShoulder = limb("LeftShoulder", -0.27f, shoulder, arm, colours.coat);
    walk->rightShoulder = limb("RightShoulder", 0.27f, shoulder, arm, colours.coat);
    return walk;
}

}  // namespace content
