/*
 * Each late frame this tints the hit counter and turns the player bus's motion into a gear, a
 * speed in km/h and a reverse lamp state. Speed and driver input come from the Vehicle component;
 * without one, the rigid body supplies speed alone. litBus_ and lit_ remember what was last
 * applied, so lamp materials are written only when the bus or the state changes.
 */
#include "level/hud_readouts.hpp"

#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "state/global_constant.hpp"

namespace {

// Below this (m/s) the bus counts as standing.
constexpr float kStanding = 0.3f;
constexpr kb::Color kAmber{1.0f, 0.72f, 0.1f, 1.0f};
constexpr kb::Color kRed{1.0f, 0.3f, 0.25f, 1.0f};
constexpr kb::Color kReverseGlow{1.0f, 1.0f, 0.95f, 1.0f};
constexpr kb::Color kReverseOff{0.35f, 0.35f, 0.35f, 1.0f};

}  // namespace

Gear HudReadouts::gearOf(float forwardSpeed, bool reverseRequested, bool throttle) {
    // Reverse is tested first, so asking for reverse with throttle shows R even while the bus
    // still rolls forward at 5 m/s. Rolling at -0.2 m/s with no input counts as standing and gives
    // Neutral.
    if (forwardSpeed < -kStanding || (reverseRequested && throttle)) return Gear::Reverse;
    if (forwardSpeed > kStanding || throttle) return Gear::Drive;
    return Gear::Neutral;
}

const char* HudReadouts::gearLabel(Gear gear) {
    switch (gear) {
        case Gear::Drive:
            return "D";
        case Gear::Reverse:
            return "R";
        default:
            return "N";
    }
}

kb::Color HudReadouts::hitsColor(int hits) {
    if (hits >= 13) return kRed;
    if (hits >= 10) return kAmber;
    return kb::colors::white;
}

void HudReadouts::onLateFrame() {
    // Done before the bus lookup, so the colour stays current even when no bus is found.
    if (kb::Text* t = hitsText.get()) t->color = hitsColor(GlobalConstant::hits);

    kb::GameObject* bus = bus_.get(engine());
    if (!bus) return;
    float forward = 0.0f;
    bool reverse = false;
    bool throttle = false;
    if (const auto* v = bus->getComponent<kb::Vehicle>()) {
        forward = v->speed();
        reverse = v->input().reverse;
        throttle = v->input().throttle > 0.05f;
    } else if (const auto* body = bus->getComponent<kb::Rigidbody>()) {
        // The projection on the forward axis keeps the sign, so backing is negative. Both input
        // flags stay false here, and the gear follows speed alone.
        forward = glm::dot(body->velocity(), bus->forward());
    }
    gear_ = gearOf(forward, reverse, throttle);
    // Converts m/s to km/h without the sign: backing at -5 m/s reads 18.
    kmh_ = std::abs(forward) * 3.6f;
    if (kb::Text* t = speedText.get()) t->text = std::to_string(static_cast<int>(std::lround(kmh_)));
    if (kb::Text* t = gearText.get()) {
        t->text.assign(1, gearLabel(gear_)[0]);
        t->color = gear_ == Gear::Reverse ? kRed : kb::colors::white;
    }
    const bool on = gear_ == Gear::Reverse;
    if (litBus_.get() != bus || lit_ != on) lightReverse(*bus, on);
}

void HudReadouts::lightReverse(kb::GameObject& bus, bool on) {
    // When the bus has changed, the old one's lamps go out first. The inner call passes the
    // remembered bus itself, so this condition fails there and the recursion ends after one level.
    if (kb::GameObject* previous = litBus_.get(); previous && previous != &bus && lit_)
        lightReverse(*previous, false);
    litBus_ = &bus;
    lit_ = on;
    for (kb::GameObject* child : bus.children()) {
        if (child->name() != reverseLightName) continue;
        if (auto* mesh = child->getComponent<kb::MeshRenderer>(); mesh && mesh->material()) {
            mesh->material()->setColor(on ? kReverseGlow : kReverseOff);
            mesh->material()->setColor("_EmissionColor", on ? kReverseGlow : kb::colors::black);
        }
    }
}
