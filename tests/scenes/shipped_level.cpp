/*
 * Loads the shipped gameplay scene for tests and reads its state back. The constructor resets
 * process-wide state; startShippedLevel must then run before any helper that goes through level().
 * Those helpers look objects up afresh on each call: the manager's picked layout selects the
 * route, the route its bays, and GlobalConstant::CarIndex the bus.
 */
#include "shipped_level.hpp"

#include "level/small_components.hpp"
#include "level/time_body.hpp"
#include "platform/core/random.hpp"
#include "platform/media/render_model.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/store/prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"

namespace content_test {

ShippedLevelTest::ShippedLevelTest(std::uint64_t seed) {
    kb::installPrefs(store);
    GlobalConstant::resetForTests();
    kb::Random::seed(seed);
    // These flags are static, so values left by an earlier test in the same process would carry
    // over.
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
}

void ShippedLevelTest::startShippedLevel() {
    content::registerScenes(engine);
    engine.loadScene(content::kGameplayScene);
    frame();
}

void ShippedLevelTest::click(const std::string& name) {
    kb::Button* b = level().button(name);
    // A failed ASSERT_NE returns from this helper only; the calling test carries on.
    ASSERT_NE(b, nullptr) << name;
    support::postClick(engine, *b);
    frame();
}

const content::BusRouteBuild& ShippedLevelTest::route() const {
    return level().routes.at(static_cast<std::size_t>(layout()));
}

ParkingManager& ShippedLevelTest::bay(int stop) const {
    // Stop 1 reads index 0; stop 0 would wrap to a huge index, which at() rejects by throwing.
    return route().bays.at(static_cast<std::size_t>(stop - 1)).required();
}

kb::GameObject& ShippedLevelTest::bus() const {
    return level().vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).required();
}

kb::ScriptedDriver& ShippedLevelTest::driveTo(int stop) {
    auto* driver = bus().getComponent<kb::ScriptedDriver>();
    // Later stops reuse the driver added for the first one.
    if (!driver) driver = bus().addComponent<kb::ScriptedDriver>();
    const kb::GameObject& at = bay(stop).gameObject();
    driver->driveTo(at.position(), kb::ScriptedDriver::headingOf(at.forward()));
    return *driver;
}

bool ShippedLevelTest::mainCameraLive() const {
    const kb::Camera* main = kb::Camera::main();
    return main && &main->gameObject() == level().mainCamera.get();
}

bool ShippedLevelTest::boarding() const {
    return GlobalConstant::sitInBus;
}

bool ShippedLevelTest::released() const {
    return bus().getComponent<TimeBody>()->enabled() && !bus().getComponent<kb::Rigidbody>()->isKinematic();
}

int ShippedLevelTest::farePopupsShown() const {
    int n = 0;
    // An empty popup slot counts as not shown.
    for (const auto& popup : gm().cashGameObjet) n += popup && popup->activeSelf() ? 1 : 0;
    return n;
}

int ShippedLevelTest::storedCash() const {
    return kb::prefs().getInt("cash", 2500);
}

}  // namespace content_test
