/*
 * Runs level props in a live engine: falling stones, a turntable, a barrier, a cargo loader and a
 * trailer level. Where a test drives, the prop stands ahead of the bus on the z axis, and
 * driveUntil steps frames until the prop reacts or time runs out. Results are read from active
 * flags, animator and body state, and from static fields that the props share. Button clicks are
 * posted as input, so a frame has to run before their effect can be checked.
 */
#include "level/props.hpp"

#include <string>

#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "props_fixture.hpp"
#include "world/pickups.hpp"

namespace {

class PropsTest : public l3::PhysicsTest {
  protected:
    // The bus starts at the origin facing +z. driveUntil sets throttle but no steering, so a prop
    // has to lie straight ahead to be reached.
    PropsTest() { buildVehicle({0.0f, 0.0f, 0.0f}); }
};

// ---------------------------------------------------------------- stones

enum class Intruder { Vehicle, Crate };

class StoneRelease : public PropsTest, public ::testing::WithParamInterface<Intruder> {};

TEST_P(StoneRelease, AnyBodyReleasesTheStonesOnce) {
    content::StoneTrap trap = content::buildStoneTrap(engine, nullptr, {0.0f, 0.0f, 30.0f},
                                                      {{-1.5f, 8.0f, 0.0f}, {1.5f, 9.0f, 0.0f}});
    runSeconds(1.0);
    for (const auto& stone : trap.stones) {
        EXPECT_TRUE(stone->getComponent<kb::Rigidbody>()->isKinematic());
        EXPECT_GT(stone->position().y, 7.9f);  // held while nothing has come by
    }

    if (GetParam() == Intruder::Vehicle) {
        driveUntil([&] { return trap.p1->activeSelf(); }, 10.0f, 10.0);
    } else {
        kb::GameObject* crate = object("Crate");
        // Dropped from 3 m over the trap's own spot, so gravity alone brings it into the trigger,
        // well within the two seconds allowed.
        crate->setPosition({0.0f, 3.0f, 30.0f});
        crate->addComponent<kb::BoxCollider>(kb::Vec3{1.0f});
        crate->addComponent<kb::Rigidbody>();
        runUntil([&] { return trap.p1->activeSelf(); }, 2.0);
    }
    // The results of the two waits above are ignored; a body that never set off the trap shows up
    // here.
    ASSERT_TRUE(trap.p1->activeSelf());
    EXPECT_TRUE(trap.p2->activeSelf());
    // With its collider off, the trigger gets no further contacts, which is what limits the
    // release to one.
    EXPECT_FALSE(trap.trigger->gameObject().getComponent<kb::BoxCollider>()->enabled());
    // Read after the release, so the stone may already be moving. One frame of fall gives 9.81 /
    // 64 = 0.15 m/s, or about 0.08 m more over the half second, which the 0.15 m tolerance covers.
    const float heldAt = trap.stones[0]->position().y;
    runSeconds(0.5);
    for (const auto& stone : trap.stones) EXPECT_FALSE(stone->getComponent<kb::Rigidbody>()->isKinematic());
    // Half a second of free fall: 1.2 m.
    EXPECT_NEAR(heldAt - trap.stones[0]->position().y, 0.5f * 9.81f * 0.25f, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, StoneRelease, ::testing::Values(Intruder::Vehicle, Intruder::Crate),
                         [](const auto& p) {
                             // The returned word ends the test's name, as in
                             // StoneRelease.AnyBodyReleasesTheStonesOnce/Crate, so it may hold
                             // only letters, digits and underscores.
                             return std::string(p.param == Intruder::Vehicle ? "Vehicle" : "Crate");
                         });

// ---------------------------------------------------------------- turntable

class TurntableTest : public PropsTest {
  protected:
    TurntableTest() {
        canvas = object("Canvas");
        controls = object("Controls", canvas);
        table = content::buildTurntable(engine, nullptr, {0.0f, 0.0f, 20.0f}, *controls, *canvas, 90);
    }
    // Drives onto the turntable and waits for the rotate buttons to start.
    void driveOn() {
        // ASSERT_TRUE returns from the enclosing function without a value, so this helper has to
        // stay void.
        ASSERT_TRUE(driveUntil([&] { return table.buttons->activeSelf(); }, 8.0f, 10.0));
        frame();
    }

    kb::GameObject* canvas;
    kb::GameObject* controls;
    content::Turntable table;
};

TEST_F(TurntableTest, HoldsTheVehicleOnTheCentreAndShowsTheButtons) {
    driveOn();
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(rotatewithButton::player.get(), vehicle);
    EXPECT_EQ(rotatewithButton::ground.get(), table.table.get());
    EXPECT_EQ(table.rotate->vehicle.get(), vehicle);
    EXPECT_EQ(table.rotate->plane.get(), table.table.get());
    EXPECT_TRUE(body->isKinematic());
    runSeconds(1.0);
    // A second later the bus is still within 1 mm of the table's centre, x = 0 and z = 20; height
    // is not compared.
    EXPECT_NEAR(vehicle->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(vehicle->position().z, 20.0f, 1e-3f);
}

TEST_F(TurntableTest, TurnsWhileHeldStopsAtOnceOnReleaseAndFreesTheVehicle) {
    driveOn();
    engine.postInput([&] { table.press->click(); });
    runSeconds(1.0);
    EXPECT_EQ(vehicle->parent(), table.table.get());
    // At 90 / 64 = 1.4 degrees a frame, the 0.01 allowed below is about 8 degrees, so a few
    // frames' delay in starting does no harm.
    EXPECT_TRUE(table.rotate->istrue);
    // 90 degrees a second about the vertical: the vehicle now faces +x.
    EXPECT_NEAR(glm::dot(vehicle->forward(), kb::kRight), 1.0f, 0.01f);

    const kb::Quat beforeRelease = table.table->rotation();
    engine.postInput([&] { table.release->click(); });
    frame();
    // Exact equality: not even the frame that handles the release may add a step of turn. A
    // sequence still running would add 45 degrees in the half second below.
    EXPECT_EQ(table.table->rotation(), beforeRelease);
    EXPECT_EQ(vehicle->parent(), nullptr);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(table.rotate->runningSequences("rotate"), 0);
    runSeconds(0.5);
    EXPECT_EQ(table.table->rotation(), beforeRelease);

    // Free again: it drives off the turntable, which then switches its trigger component off.
    EXPECT_TRUE(driveUntil([&] { return !table.buttons->activeSelf(); }, 8.0f, 10.0));
    EXPECT_FALSE(rotatewithButton::player);
    EXPECT_FALSE(rotatewithButton::ground);
    EXPECT_FALSE(table.trigger->enabled());
    EXPECT_GT(vehicle->position().x, 6.0f);  // off along its new heading

    // The volume stays on and contacts reach a disabled component: coming back, it is caught again.
    place({-8.0f, vehicle->position().y, 20.0f});
    EXPECT_TRUE(driveUntil([&] { return table.buttons->activeSelf(); }, 8.0f, 10.0));
    EXPECT_EQ(rotatewithButton::player.get(), vehicle);
    EXPECT_TRUE(body->isKinematic());
}

// ---------------------------------------------------------------- barrier, cargo, trailer levels

TEST_F(PropsTest, TheBarrierOpensForThePlayerOnly) {
    kb::GameObject* barrier = content::buildBarrier(engine, nullptr, {0.0f, 0.0f, 30.0f});
    auto* anim = barrier->getComponent<kb::Animator>();
    kb::GameObject* crate = object("Crate");
    crate->setPosition({0.0f, 2.0f, 30.0f});
    // Built like the crate that sets off the stone trap, so a closed barrier here means the crate
    // was turned down, not that it lacked a collider or body.
    crate->addComponent<kb::BoxCollider>(kb::Vec3{1.0f});
    crate->addComponent<kb::Rigidbody>();
    runSeconds(1.0);
    EXPECT_FALSE(anim->getBool("isOpen"));
    EXPECT_TRUE(driveUntil([&] { return anim->getBool("isOpen"); }, 10.0f, 10.0));
    EXPECT_TRUE(driveUntil([&] { return !anim->getBool("isOpen"); }, 10.0f, 10.0));
    // The barrier closed behind the bus, not in front of it.
    EXPECT_GT(vehicle->position().z, 30.0f);
}

TEST_F(PropsTest, LoadCargoShowsOneCargo) {
    truckloader* loader = content::buildTruckLoader(engine, nullptr, 4);
    loader->loadCargo();
    int shown = 0;
    // Counts the active cargos instead of naming one, so the test holds whichever of the four is
    // picked.
    for (const auto& cargo : loader->Cargos) shown += cargo->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(PropsTest, TheTrailerControlShowsTheNavigationAndTheNextBay) {
    // This static outlives a single test, so it is cleared at both ends; the clearing here also
    // covers a test that stopped early at an ASSERT.
    kb::VehicleTouchInput::defaultTrailerAttached() = nullptr;
    // A tractor with its fifth wheel right under a parked trailer's kingpin.
    kb::VehicleTuning tractor;
    tractor.bodySize = {2.5f, 3.3f, 6.4f};
    tractor.frontAxle = 2.1f;
    tractor.rearAxle = -1.7f;
    tractor.cabLength = 2.6f;
    tractor.deckHeight = 1.2f;
    tractor.hasFifthWheel = true;
    tractor.fifthWheel = {0.0f, 1.35f, -1.4f};
    kb::GameObject* truck = object("Truck");
    kb::buildVehicle(*truck, tractor);
    const kb::TrailerTuning hitch;
    kb::GameObject* trailer = object("Trailer");
    // Puts the kingpin at z = -1.4, level with the fifth wheel: a kingpin at local z = 4 would put
    // the trailer's origin at -5.4.
    trailer->setPosition({0.0f, 0.0f, -1.4f - hitch.kingpin().z});
    kb::buildTrailer(*trailer, hitch);
    trailer->addComponent<kb::Trailer>(hitch);
    auto* controls = object("MobileControls")->addComponent<kb::VehicleTouchInput>();
    controls->vehicles = {truck->getComponent<kb::Vehicle>()};
    controls->vehicleIndex = [] { return 0; };
    euroTruckLevel* level = content::buildTrailerLevel(engine, nullptr);
    frame();
    ASSERT_EQ(euroTruckLevel::Instance.get(), level);
    controls->setTrailerAttachRequest(true);
    // No frame runs after the request, so the level has to respond within the call itself.
    EXPECT_TRUE(level->MapNavigation->activeSelf());
    EXPECT_TRUE(level->nextPark->activeSelf());
    EXPECT_FALSE(level->arrow->activeSelf());
    engine.destroy(&level->gameObject());
    frame();
    EXPECT_FALSE(euroTruckLevel::Instance);
    // The request is still true from before; lowering it first makes the next line a new request.
    controls->setTrailerAttachRequest(false);
    controls->setTrailerAttachRequest(true);  // no trailer level any more: nothing happens
    kb::VehicleTouchInput::defaultTrailerAttached() = nullptr;
}

}  // namespace
