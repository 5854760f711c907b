#pragma once
// The shipped gameplay scene, with or without the player's guidance, on a fresh headless engine; the
// bus can be handed to the scripted driver for a stop's bay.

#include <string>

#include "level/parking.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "scenes/scenes.hpp"
#include "support/l1_level.hpp"
#include "world/bus_route.hpp"

namespace guidance_test {

class GuidedLevel : public l1::LevelTest {
  protected:
    void startShipped(bool guidance = true) { startLevel(content::shippedGameplayOptions(guidance)); }

    int layout() const { return gm().localLevel; }
    const content::BusRouteBuild& route() const {
        return level().routes.at(static_cast<std::size_t>(layout()));
    }
    ParkingManager& bay(int stop) const {
        return route().bays.at(static_cast<std::size_t>(stop - 1)).required();
    }
    kb::GameObject& bus() const { return vehicle(GlobalConstant::CarIndex); }
    kb::ScriptedDriver& driveTo(int stop) {
        auto* driver = bus().getComponent<kb::ScriptedDriver>();
        if (!driver) driver = bus().addComponent<kb::ScriptedDriver>();
        const kb::GameObject& at = bay(stop).gameObject();
        driver->driveTo(at.position(), kb::ScriptedDriver::headingOf(at.forward()));
        return *driver;
    }
    // The intro has handed over to the driving camera.
    bool driving() const {
        const kb::GameObject* camera = level().mainCamera.get();
        return camera && camera->activeInHierarchy();
    }
    template <class T>
    T& only() const {
        T* c = engine.findObjectOfType<T>();
        if (!c) throw kb::MissingReference("component");
        return *c;
    }
    kb::GameObject& widget(const std::string& path) const {
        kb::GameObject* o = level().canvas->find(path);
        if (!o) throw kb::MissingReference("widget");
        return *o;
    }
};

}  // namespace guidance_test
