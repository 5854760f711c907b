#pragma once
// A fresh engine per test, with the store, shared fields, random source, device and fade flags reset;
// and for the physical tests a ground, the sound player and a vehicle to drive or place.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "level/small_components.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/media/audio.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "state/global_constant.hpp"

namespace l3 {

inline constexpr double kFrame = 1.0 / 64.0;

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        kb::Random::seed(6);
        kb::installDevice(device);
        UIFade::fadeIn = false;
        UIFade::fadeOut = false;
    }
    ~EngineTest() override { kb::installDevice(nullptr); }

    kb::GameObject* object(const std::string& name, kb::GameObject* parent = nullptr, bool active = true) {
        kb::GameObject* o = engine.createObject(name, parent);
        o->setActive(active);
        return o;
    }
    // Game seconds since the engine began.
    double clock() const { return engine.time().time(); }
    void frame(double dt = kFrame) { engine.frame(dt); }
    void runSeconds(double seconds) { engine.runFor(seconds, kFrame); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return engine.runUntil(done, seconds, kFrame);
    }

    std::shared_ptr<kb::RecordingDevice> device = std::make_shared<kb::RecordingDevice>();
    kb::Engine engine;
};

// A flat road, the scene's sound player and the city bus of the vehicle package, driven through its
// input or placed.
class PhysicsTest : public EngineTest {
  protected:
    PhysicsTest() {
        kb::GameObject* ground = object("Road");
        ground->addComponent<kb::BoxCollider>(kb::Vec3{400.0f, 1.0f, 400.0f}, kb::Vec3{0.0f, -0.5f, 0.0f});

        kb::GameObject* soundObject = object("SoundManager");
        source = soundObject->addComponent<kb::AudioSource>();
        sound = soundObject->addComponent<SoundManager>();
        sound->btnSoundClip2 = kb::makeClip("go", 0.5);
        sound->collision = kb::makeClip("collision", 0.4);
        sound->MusicBG1 = object("MusicBG1", soundObject, false);
        sound->MusicBG2 = object("MusicBG2", soundObject, false);
    }

    kb::GameObject* buildVehicle(kb::Vec3 position) {
        vehicle = engine.instantiate(kb::vehicleTemplate(), position, kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        vehicle->setName("Bus");
        body = vehicle->getComponent<kb::Rigidbody>();
        bus = vehicle->getComponent<kb::Vehicle>();
        return vehicle;
    }

    // Teleports the vehicle there, at rest.
    void place(kb::Vec3 position) {
        body->setPosition(position);
        body->setVelocity(kb::Vec3{0.0f});
        body->setAngularVelocity(kb::Vec3{0.0f});
    }
    // Drives forward at about `speed` m/s until `done` holds (true) or `seconds` pass, then lets go.
    bool driveUntil(const std::function<bool()>& done, float speed, double seconds) {
        const double end = clock() + seconds;
        bool held = false;
        while (!held && clock() < end) {
            kb::VehicleInput input;
            input.throttle = bus->speed() < speed ? 1.0f : 0.0f;
            bus->setScriptedInput(input);
            frame();
            held = done && done();
        }
        bus->clearScriptedInput();
        return held;
    }
    void drive(float speed, double seconds) { driveUntil(nullptr, speed, seconds); }
    int soundsPlayed(const std::string& clip) const {
        int n = 0;
        for (const auto& p : source->history()) n += p.clip == clip ? 1 : 0;
        return n;
    }

    kb::AudioSource* source = nullptr;
    SoundManager* sound = nullptr;
    kb::GameObject* vehicle = nullptr;
    kb::Rigidbody* body = nullptr;
    kb::Vehicle* bus = nullptr;
};

}  // namespace l3
