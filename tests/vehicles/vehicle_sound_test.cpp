// The player's vehicle as it sounds, rendered through the game's mixer in step with the game: the air
// brake at a stop, the beeper in reverse only, the engine following the throttle, and hits.
#include "vehicles/vehicle_sound.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/mixer_output.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "support/signal.hpp"

namespace content {
namespace {

constexpr double kFrame = 1.0 / 64.0;

struct SoundingBus {
    kb::Engine engine;
    std::shared_ptr<kb::audio::MixerOutput> output = std::make_shared<kb::audio::MixerOutput>();
    std::shared_ptr<kb::AudioOutput> previous = kb::installAudioOutput(output);
    kb::GameObject* bus = nullptr;
    kb::Vehicle* vehicle = nullptr;

    SoundingBus() {
        kb::GameObject* ground = engine.createObject("ground");
        ground->setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<kb::BoxCollider>(kb::Vec3{2000.0f, 1.0f, 2000.0f});
        bus = engine.instantiate(kb::vehicleTemplate(), kb::Vec3{0.0f}, kb::euler(0.0f, 0.0f, 0.0f));
        bus->addComponent<kb::Animator>();
        addVehicleSound(*bus, "bus");
        vehicle = bus->getComponent<kb::Vehicle>();
        // Listen to the effects alone unless a test turns the engine up.
        output->mixer().setBusGain(kb::AudioBus::Engine, 0.0f);
        output->mixer().setBusGain(kb::AudioBus::Ambience, 0.0f);
    }
    ~SoundingBus() { kb::installAudioOutput(previous); }

    std::vector<float> hear(double seconds, const kb::VehicleInput& in = {}) {
        vehicle->setScriptedInput(in);
        std::vector<float> out;
        for (double t = 0; t < seconds; t += kFrame) {
            engine.frame(kFrame);
            std::vector<float> part(static_cast<std::size_t>(kFrame * kb::audio::kSampleRate));
            output->mixer().render(part.data(), static_cast<int>(part.size()));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
};

TEST(VehicleSound, AirBrakeHissesWhenTheBayHoldsTheBusAndOnItsRelease) {
    SoundingBus w;
    w.hear(0.5);
    EXPECT_EQ(support::peak(w.hear(1.0)), 0.0f);  // standing, nothing to hear but the engine
    // What a bay does when the bus has parked, and the level controller when it releases it.
    w.bus->getComponent<kb::Animator>()->setBool("isOpen", true);
    w.bus->getComponent<kb::Rigidbody>()->setKinematic(true);
    const auto held = w.hear(1.5);
    EXPECT_GT(support::rms(held), 0.03);
    EXPECT_GT(support::brightness(held), 0.5);    // a hiss: mostly high frequencies
    EXPECT_EQ(support::peak(w.hear(1.0)), 0.0f);  // once, not for as long as it is held
    w.bus->getComponent<kb::Animator>()->setBool("isOpen", false);
    w.bus->getComponent<kb::Rigidbody>()->setKinematic(false);
    EXPECT_GT(support::rms(w.hear(0.6)), 0.01);
}

TEST(VehicleSound, BeeperSoundsInReverseOnly) {
    SoundingBus w;
    kb::VehicleInput forward;
    forward.throttle = 0.5f;
    kb::VehicleInput reverse = forward;
    reverse.reverse = true;
    const double ahead = support::amplitudeAt(w.hear(2.0, forward), 1000.0);
    const double back = support::amplitudeAt(w.hear(2.0, reverse), 1000.0);
    w.hear(0.1, forward);
    const double againAhead = support::amplitudeAt(w.hear(2.0, forward), 1000.0);
    EXPECT_GT(back, 0.02);
    EXPECT_LT(ahead, back / 50);
    EXPECT_LT(againAhead, back / 50);
}

TEST(VehicleSound, EngineRevsWithTheThrottleAndShiftsUp) {
    SoundingBus w;
    w.output->mixer().setBusGain(kb::AudioBus::Engine, 1.0f);
    const auto idle = w.hear(1.0);
    const float idleRpm = w.vehicle->engineState().rpm;
    kb::VehicleInput pull;
    pull.throttle = 1.0f;
    w.hear(1.5, pull);
    const float pullingRpm = w.vehicle->engineState().rpm;
    const auto pulling = w.hear(0.5, pull);
    EXPECT_NEAR(idleRpm, w.vehicle->tuning().idleRpm, 1.0f);
    EXPECT_GT(pullingRpm, idleRpm * 1.5f);
    EXPECT_GT(support::rms(pulling), 1.3 * support::rms(idle));
    w.hear(12.0, pull);
    EXPECT_GE(w.vehicle->engineState().gear, 3);
    EXPECT_LE(w.vehicle->engineState().rpm, w.vehicle->tuning().maxRpm * 1.01f);
}

TEST(VehicleSound, HardBrakingAtSpeedSkids) {
    SoundingBus w;
    kb::VehicleInput pull;
    pull.throttle = 1.0f;
    w.hear(8.0, pull);
    auto* sound = w.bus->getComponent<VehicleSound>();
    EXPECT_EQ(sound->skid(), 0.0f);
    kb::VehicleInput stop;
    stop.brake = 1.0f;
    w.hear(0.1, stop);
    EXPECT_GT(sound->skid(), 0.2f);
    w.hear(4.0, stop);
    EXPECT_EQ(sound->skid(), 0.0f);  // stopped
}

TEST(VehicleSound, AHarderHitThudsLouder) {
    auto hit = [](float gap) {
        SoundingBus w;
        kb::GameObject* wall = w.engine.createObject("wall");
        wall->setPosition({0.0f, 1.5f, 6.0f + gap + 0.5f});  // the bus's nose is 6 m ahead of its middle
        wall->addComponent<kb::BoxCollider>(kb::Vec3{10.0f, 3.0f, 1.0f});
        kb::VehicleInput pull;
        pull.throttle = 1.0f;
        // Full throttle for most of the way, then rolling into the wall: one hit, no pushing after it.
        auto heard = w.hear(std::sqrt(2.0 * gap / 1.8) - 0.2, pull);
        const auto rolled = w.hear(3.0);
        heard.insert(heard.end(), rolled.begin(), rolled.end());
        return support::peak(heard);
    };
    const float soft = hit(2.0f);
    const float hard = hit(10.0f);
    EXPECT_GT(soft, 0.02f);
    EXPECT_GT(hard, 1.8f * soft);
}

}  // namespace
}  // namespace content
