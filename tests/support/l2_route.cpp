/*
 * Sets up the gameplay scene with a bus route for tests and lets them put the bus at a chosen spot
 * relative to a stop's bay. The constructor resets the shared state first; startLevel must then
 * run before route, bay or the placing helpers, which read the built level.
 */
#include "support/l2_route.hpp"

#include "level/small_components.hpp"
#include "platform/core/random.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/prefs.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "state/global_constant.hpp"

namespace l2 {

void buildPackageBus(content::GameplayBuild& /*build*/, kb::GameObject& vehicle, int /*index*/) {
    kb::buildVehicle(vehicle);
    content::addPassengerPaths(*vehicle.addComponent<TimeBody>(), content::measureBus(vehicle));
}

RouteTest::RouteTest() {
    kb::installPrefs(store);
    GlobalConstant::resetForTests();
    kb::Random::seed(5);
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
}

void RouteTest::startLevel(Start start) {
    layout_ = start.layout;
    content::GameplayOptions options;
    options.vehicleBuilder = start.vehicle;
    options.layoutBuilders.push_back(content::addBusRoute);
    const int forced = start.layout;
    auto adjust = start.adjust;
    // Runs on the finished build and selects the layout and vehicle 0 through the manager's test
    // fields. The caller's adjust comes last, so it can override them.
    options.afterBuild.push_back([forced, adjust](content::GameplayBuild& b) {
        GameManager& m = b.manager.required();
        m.IsTest = true;
        m.testlevel = forced;
        m.testVehicle = 0;
        if (adjust) adjust(b);
    });
    engine.scenes().add("Menu", [](kb::Engine& e) { e.createObject("MenuRoot"); });
    content::registerGameplayScene(engine, std::move(options));
    engine.loadScene(content::kGameplayScene);
    frame();
}

const content::BusRouteBuild& RouteTest::route(int layout) const {
    return level().routes.at(static_cast<std::size_t>(layout));
}

// Stops count from 1 and the bays from 0, so stop 1 is bays[0]; at() throws for a stop outside the
// route.
ParkingManager& RouteTest::bay(int stop, int layout) const {
    return route(layout).bays.at(static_cast<std::size_t>(stop - 1)).required();
}

// along and across are offsets on the bay's own z and x axes, and yaw is added to its rotation.
// Both velocities are cleared so that earlier motion does not carry the bus off the spot.
void RouteTest::placeBus(const ParkingManager& b, float along, float across, float yaw) {
    const kb::GameObject& at = b.gameObject();
    auto& body = *bus().getComponent<kb::Rigidbody>();
    body.setPosition(at.transformPoint({across, 0.0f, along}));
    body.setRotation(at.rotation() * kb::euler(0.0f, yaw, 0.0f));
    body.setVelocity(kb::Vec3{0.0f});
    body.setAngularVelocity(kb::Vec3{0.0f});
}

void RouteTest::placeBusAway() {
    placeBus(bay(1), -30.0f);
}

bool RouteTest::green(const ParkingManager& b) {
    return b.ParkRenderer->material()->color() == kb::colors::green;
}

bool RouteTest::allSix(const ParkingManager& b) {
    return b.t0 && b.t1 && b.t2 && b.t3 && b.tFront && b.tBack;
}

// Gives 2500 when no balance has been stored.
int RouteTest::storedCash() const {
    return kb::prefs().getInt("cash", 2500);
}

}  // namespace l2
