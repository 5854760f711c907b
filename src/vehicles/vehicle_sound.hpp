#pragma once
// What the player's vehicle sounds like: its engine voice following engine speed and load, the gear
// changes, the air brake when a bay holds it and its release, the reversing beeper, the indicator
// near a stop, tyres skidding under hard braking and the thud of a hit, louder the harder it is.
// It only listens to the vehicle; nothing in the drive depends on it.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/contact.hpp"
#include "platform/core/ref.hpp"
#include "platform/media/audio.hpp"

namespace kb {
class Vehicle;
}

namespace content {

class VehicleSound final : public kb::Component {
  public:
    std::string style = "bus";        // the engine's character in sounds.json
    float indicatorDistance = 30.0f;  // metres from the stop's bay where the indicator ticks
    float skidFromBrake = 0.6f;       // brake pressed this hard at speed makes the tyres slide
    float skidFromSpeed = 4.0f;       // m/s
    float quietestHit = 1.0f;         // m/s; softer touches make no thud
    float loudestHit = 12.0f;         // m/s; harder hits are as loud as a thud gets
    bool airBrakes = true;            // hisses when a bay holds the vehicle, and on its release

    // Its own audio sources on the vehicle's object, made with the vehicle rather than mid-level.
    void addSources();

    bool reversing() const { return beeping_; }
    bool indicating() const { return indicating_; }
    float skid() const { return skid_; }

  protected:
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    void onCollisionBegin(const kb::Collision& collision) override;

  private:
    kb::AudioSource& source(kb::Ref<kb::AudioSource>& slot, kb::AudioBus bus);
    void loop(kb::Ref<kb::AudioSource>& slot, const char* clip, bool on, bool& state);

    kb::Ref<kb::AudioSource> effects_{"VehicleSound.effects"};
    kb::Ref<kb::AudioSource> engineEffects_{"VehicleSound.engineEffects"};
    kb::Ref<kb::AudioSource> beeper_{"VehicleSound.beeper"};
    kb::Ref<kb::AudioSource> indicator_{"VehicleSound.indicator"};
    int shiftsHeard_ = -1;
    bool doorOpen_ = false;
    bool beeping_ = false;
    bool indicating_ = false;
    float skid_ = 0.0f;
};

// Gives `vehicle` its sound with the engine of `style`.
void addVehicleSound(kb::GameObject& vehicle, const std::string& style);

}  // namespace content
