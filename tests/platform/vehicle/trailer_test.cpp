// A tractor unit and a semi-trailer on real physics: the trailer couples only with the fifth wheel
// under its kingpin, follows through a turn without ever meeting the tractor, brakes with it, and
// is parked only once the tractor stands still.

#include "platform/vehicle/trailer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/joint.hpp"
#include "platform/physics/physics_fixture.hpp"
#include "platform/physics/raycast_vehicle.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"

namespace {

using kb::Vec3;
using kb::VehicleInput;

constexpr double kFrame = 1.0 / 64.0;

kb::VehicleTuning tractor() {
    kb::VehicleTuning t;
    t.name = "Tractor";
    t.mass = 9000.0f;
    t.bodySize = {2.5f, 3.3f, 6.4f};
    t.groundClearance = 0.5f;
    t.centerOfMass = {0.0f, 0.9f, 0.3f};
    t.frontAxle = 2.1f;
    t.rearAxle = -1.7f;
    t.wheelRadius = 0.55f;
    t.cabLength = 2.6f;
    t.deckHeight = 1.2f;
    t.hasFifthWheel = true;
    t.fifthWheel = {0.0f, 1.35f, -1.4f};
    return t;
}

struct Yard {
    kb::Engine engine;
    kb::Vehicle* truck = nullptr;
    kb::Trailer* trailer = nullptr;
    kb::VehicleTouchInput* input = nullptr;
    kbtest::ContactLog* trailerContacts = nullptr;
    int attached = 0;

    // The trailer stands `gap` metres behind the fifth wheel, turned `turn` degrees.
    explicit Yard(float gap, float turn = 0.0f) {
        kbtest::makeGround(engine);
        kb::GameObject* t =
            engine.instantiate(kb::vehicleTemplate(tractor()), Vec3{0.0f}, kb::Quat{1, 0, 0, 0});
        truck = t->getComponent<kb::Vehicle>();
        const kb::TrailerTuning tt;
        const Vec3 kingpin{0.0f, 0.0f, tractor().fifthWheel.z - gap};
        const kb::Quat facing = kb::euler(0.0f, turn, 0.0f);
        kb::GameObject* o = engine.createObject("trailer");
        o->setPositionAndRotation(kingpin - facing * Vec3{0.0f, 0.0f, tt.kingpin().z}, facing);
        kb::buildTrailer(*o, tt);
        trailer = o->addComponent<kb::Trailer>(tt);
        trailerContacts = o->addComponent<kbtest::ContactLog>();
        input = engine.createObject("controls")->addComponent<kb::VehicleTouchInput>();
        input->vehicles = {truck};
        input->vehicleIndex = [] { return 0; };
        input->trailerAttached = [this] { ++attached; };
        engine.runFor(1.0, kFrame);
    }
    void drive(const VehicleInput& in, double seconds) {
        truck->setScriptedInput(in);
        engine.runFor(seconds, kFrame);
    }
    float couplingGap() const {
        return glm::length(truck->gameObject().transformPoint(truck->tuning().fifthWheel) -
                           trailer->kingpinPosition());
    }
};

TEST(Trailer, CouplesOnlyUnderTheKingpinFollowsThroughATurnAndParksOnlyWhenStill) {
    Yard y(3.0f);
    ASSERT_EQ(y.trailer->tuning().bottom, tractor().fifthWheel.y);
    // Out of reach the control does nothing.
    y.input->setTrailerAttachRequest(true);
    EXPECT_FALSE(y.input->trailerAttachRequested());
    EXPECT_EQ(y.attached, 0);

    // Backing under: the deck passes beneath the trailer's front without touching it.
    y.truck->setScriptedInput({.throttle = 0.4f, .reverse = true});
    for (int f = 0; f < 64 * 10 && !y.trailer->inReachOf(*y.truck); ++f) y.engine.frame(kFrame);
    ASSERT_TRUE(y.trailer->inReachOf(*y.truck));
    y.drive({.brake = 1.0f}, 1.0);
    EXPECT_EQ(y.trailerContacts->count("begin Player"), 0);
    y.input->setTrailerAttachRequest(true);
    EXPECT_TRUE(y.input->trailerAttachRequested());
    EXPECT_EQ(y.trailer->coupledTo(), y.truck);
    EXPECT_EQ(y.attached, 1);
    y.input->setTrailerAttachRequest(true);  // already coupled: no second report
    EXPECT_EQ(y.attached, 1);

    // Pulled away and round a bend: the kingpin stays on the fifth wheel, the trailer rolls on its
    // own wheels, the two never meet.
    const Vec3 start = y.trailer->gameObject().position();
    y.drive({.throttle = 0.6f}, 8.0);
    y.drive({.throttle = 0.5f, .steer = 0.6f}, 6.0);
    EXPECT_LT(y.couplingGap(), 0.1f);
    EXPECT_GT(glm::length(y.trailer->gameObject().position() - start), 25.0f);
    EXPECT_EQ(y.trailer->wheels()->wheelsOnGround(), 4);
    EXPECT_GT(y.trailer->gameObject().up().y, 0.99f);
    EXPECT_EQ(y.trailerContacts->count("begin Player"), 0);

    // Moving, it stays coupled; stopped, it is parked on its legs and the tractor drives off.
    y.input->setTrailerAttachRequest(false);
    EXPECT_TRUE(y.input->trailerAttachRequested());
    EXPECT_EQ(y.trailer->coupledTo(), y.truck);
    y.drive({.brake = 1.0f}, 4.0);
    EXPECT_LT(std::fabs(y.trailer->body()->velocity().z) + std::fabs(y.trailer->body()->velocity().x), 0.3f);
    y.input->setTrailerAttachRequest(false);
    EXPECT_FALSE(y.input->trailerAttachRequested());
    EXPECT_EQ(y.trailer->coupledTo(), nullptr);
    EXPECT_TRUE(y.trailer->body()->isKinematic());
    EXPECT_TRUE(y.trailer->gameObject().find(kb::kTrailerLegsName)->activeSelf());
    const Vec3 parked = y.trailer->gameObject().position();
    y.drive({.throttle = 0.6f}, 4.0);
    EXPECT_EQ(y.trailer->gameObject().position(), parked);
    EXPECT_GT(y.couplingGap(), 5.0f);
    EXPECT_EQ(y.trailerContacts->count("begin Player"), 0);
}

TEST(Trailer, IsNotInReachOffToTheSideOrTurnedAway) {
    struct Case {
        float gap;
        float turn;
        bool reach;
    };
    for (const Case c : {Case{0.3f, 0.0f, true}, Case{0.3f, 25.0f, true}, Case{0.3f, 50.0f, false},
                         Case{1.5f, 0.0f, false}}) {
        Yard y(c.gap, c.turn);
        EXPECT_EQ(y.trailer->inReachOf(*y.truck), c.reach) << c.gap << " " << c.turn;
        y.input->setTrailerAttachRequest(true);
        EXPECT_EQ(y.trailer->coupledTo() != nullptr, c.reach);
        EXPECT_EQ(y.attached, c.reach ? 1 : 0);
    }
}

}  // namespace
