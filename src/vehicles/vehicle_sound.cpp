/*
 * Turns the vehicle's state into sound by comparing it, frame by frame, with what was last heard.
 * Changes in the door or the shift count fire one-shots, the beeper and indicator loops start and
 * stop when their condition flips, and engine speed, load and skid go out together as one
 * EngineSound message. Hits arrive separately through the collision callback.
 */
#include "vehicles/vehicle_sound.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "level/parking.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/game_object.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace content {
namespace {

kb::ClipRef clip(const char* name, double length) {
    return kb::makeClip(name, kb::audio::SoundBank::shared()->lengthOf(name, length));
}

}  // namespace

// Overwrites the component's airBrakes default, so a style other than these two has no door hiss.
void addVehicleSound(kb::GameObject& vehicle, const std::string& style) {
    auto* sound = vehicle.addComponent<VehicleSound>();
    sound->style = style;
    sound->airBrakes = style == "bus" || style == "truck";
    sound->addSources();
}

void VehicleSound::addSources() {
    for (auto* slot : {&effects_, &beeper_, &indicator_})
        *slot = gameObject().addComponent<kb::AudioSource>();
    engineEffects_ = gameObject().addComponent<kb::AudioSource>();
    engineEffects_->bus = kb::AudioBus::Engine;
}

// Fills an empty slot on first use, so playing still works if addSources was not called; `bus` has
// no effect on a source that already exists.
kb::AudioSource& VehicleSound::source(kb::Ref<kb::AudioSource>& slot, kb::AudioBus bus) {
    if (!slot) {
        kb::AudioSource* s = gameObject().addComponent<kb::AudioSource>();
        s->bus = bus;
        slot = s;
    }
    return slot.required();
}

// Acts only when `on` differs from `state`; without that check the clip would be started again
// each frame.
void VehicleSound::loop(kb::Ref<kb::AudioSource>& slot, const char* name, bool on, bool& state) {
    if (on == state) return;
    state = on;
    kb::AudioSource& s = source(slot, kb::AudioBus::Effects);
    if (on) {
        s.clip = clip(name, 1.0);
        s.loop = true;
        s.play();
    } else {
        s.stop();
    }
}

void VehicleSound::onEnabled() {
    // -1 makes the first frame just record the shift count, so shifts made while disabled stay
    // silent; the door state is read here for the same reason.
    shiftsHeard_ = -1;
    const auto* animator = gameObject().getComponent<kb::Animator>();
    doorOpen_ = animator && animator->getBool("isOpen");
}

void VehicleSound::onDisabled() {
    // Stopping through loop() also clears the flags, so both loops can start again after
    // re-enabling.
    loop(beeper_, "beeper", false, beeping_);
    loop(indicator_, "indicator", false, indicating_);
    kb::EngineSound quiet;
    quiet.style = style;
    kb::sendEngineSound(quiet);
}

void VehicleSound::onFrame() {
    const auto* vehicle = gameObject().getComponent<kb::Vehicle>();
    if (!vehicle) return;
    const kb::EngineState& e = vehicle->engineState();
    const kb::VehicleInput& in = vehicle->input();
    const float speed = vehicle->speed();
    const auto* body = gameObject().getComponent<kb::Rigidbody>();
    const bool held = body && body->isKinematic();

    // Held in a bay the air brake is on: its hiss when the door opens, its release when it shuts.
    if (const auto* animator = gameObject().getComponent<kb::Animator>()) {
        const bool open = animator->getBool("isOpen");
        if (open != doorOpen_) {
            doorOpen_ = open;
            if (airBrakes)
                source(effects_, kb::AudioBus::Effects)
                    .playOneShot(clip(open ? "airbrake" : "airrelease", 1.0), 1.0f);
        }
    }
    // Shifts into gear 0 or below, or at 1 m/s or slower, make no sound. The count is stored
    // regardless, so a skipped shift is not played later.
    if (shiftsHeard_ >= 0 && e.shifts != shiftsHeard_ && e.gear > 0 && std::fabs(speed) > 1.0f)
        source(engineEffects_, kb::AudioBus::Engine).playOneShot(clip("gear", 0.18), 0.6f);
    shiftsHeard_ = e.shifts;

    loop(beeper_, "beeper", in.reverse && !held, beeping_);
    bool nearStop = false;
    if (ParkingManager* bay = ParkingManager::Instance.get(); bay && !held && bay->isActiveAndEnabled()) {
        // Height is left out, so the distance is measured along the ground.
        const kb::Vec3 d = bay->gameObject().position() - gameObject().position();
        nearStop = glm::length(kb::Vec3{d.x, 0.0f, d.z}) < indicatorDistance;
    }
    loop(indicator_, "indicator", nearStop, indicating_);

    const float brake = std::max(std::clamp(in.brake, 0.0f, 1.0f), in.handbrake ? 1.0f : 0.0f);
    const float v = std::fabs(speed);
    // Full braking at 8 m/s gives 1.0 * (8 - 4) / 8 = 0.5 with the default thresholds, and reaches
    // 1.0 at 12 m/s; the handbrake counts as full braking.
    skid_ = (brake >= skidFromBrake && v > skidFromSpeed && !held)
                ? std::clamp(brake * (v - skidFromSpeed) / 8.0f, 0.0f, 1.0f)
                : 0.0f;

    kb::EngineSound sound;
    sound.style = style;
    sound.running = true;
    sound.rpm = e.rpm;
    sound.load = e.load;
    sound.skid = skid_;
    kb::sendEngineSound(sound);
}

void VehicleSound::onCollisionBegin(const kb::Collision& collision) {
    const float hit = glm::length(collision.relativeVelocity);
    if (hit < quietestHit) return;
    // With the defaults a 6.5 m/s hit plays at 5.5 / 11 = 0.5, and hits just above the threshold
    // are raised to 0.1. loudestHit must stay above quietestHit, since their difference is the
    // divisor.
    const float loudness = std::clamp((hit - quietestHit) / (loudestHit - quietestHit), 0.1f, 1.0f);
    source(effects_, kb::AudioBus::Effects).playOneShot(clip("impact", 0.5), loudness);
}

}  // namespace content
