// Trigger volumes on real worlds: enter, one stay per physics step, exit; who receives them; and what
// switching a volume off does to a pair that is touching.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/physics/physics_fixture.hpp"

namespace {

using kb::Vec3;
using kbtest::ContactLog;

// A ball gliding at 5 m/s through a 2 m trigger cube, with frames that run 0, 1 or several steps.
class TriggerCrossing : public ::testing::TestWithParam<double> {};

TEST_P(TriggerCrossing, EnterThenOneStayPerStepThenExit) {
    kb::Engine engine;
    kb::GameObject* zone = kbtest::makeBox(engine, "zone", {0, 0, 0}, {2, 2, 2}, /*trigger*/ true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {0, 0, -5}, 0.5f, /*gravity*/ false);
    auto* ballLog = ball->gameObject().addComponent<ContactLog>();
    ball->setVelocity({0, 0, 5});

    engine.runFor(3.0, GetParam());

    for (ContactLog* log : {zoneLog, ballLog}) {
        const std::string other = log == zoneLog ? "ball" : "zone";
        ASSERT_EQ(log->count("enter " + other), 1);
        ASSERT_EQ(log->count("exit " + other), 1);
        EXPECT_EQ(log->entries.front().what, "enter " + other);
        EXPECT_EQ(log->entries.back().what, "exit " + other);
        // Stays come in every step from the enter step to the one before the exit, once each.
        const std::int64_t enterStep = log->entries.front().step;
        const std::int64_t exitStep = log->entries.back().step;
        std::int64_t expected = enterStep;
        for (const auto& e : log->entries) {
            if (e.what != "stay " + other) continue;
            EXPECT_EQ(e.step, expected);
            ++expected;
        }
        EXPECT_EQ(expected, exitStep);
    }
    // 3 m of overlap (cube plus the ball's diameter) at 5 m/s: 0.6 s, 30 steps.
    EXPECT_NEAR(zoneLog->count("stay ball"), 30, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TriggerCrossing, ::testing::Values(1.0 / 64.0, 0.02, 0.05));

// The parking-bay case: a static corner volume and a vehicle whose tagged child volumes ride on its body.
struct Vehicle {
    kb::GameObject* root;
    kb::GameObject* volume;
    kb::Rigidbody* body;
};

Vehicle makeVehicle(kb::Engine& engine, Vec3 at) {
    kb::GameObject* root = engine.createObject("bus");
    root->setTag("Player");
    root->setPosition(at);
    root->addComponent<kb::BoxCollider>(Vec3{2, 2, 6}, Vec3{0, 1.5f, 0});
    auto* body = root->addComponent<kb::Rigidbody>();
    body->setKinematic(true);
    kb::GameObject* volume = engine.createObject("collider", root);
    volume->setTag("collider");
    volume->setLocalPosition({0, 1.5f, 0});
    volume->addComponent<kb::BoxCollider>(Vec3{2.2f, 2.2f, 6.2f}, Vec3{0.0f}, true);
    return {root, volume, body};
}

TEST(Triggers, StaticVolumeSeesTheVehiclesChildVolumeWithItsOwnTag) {
    kb::Engine engine;
    Vehicle bus = makeVehicle(engine, {0, 0, -20});
    auto* rootLog = bus.root->addComponent<ContactLog>();
    auto* volumeLog = bus.volume->addComponent<ContactLog>();
    // A corner marker low beside the body: it reaches the volume, not the solid body.
    kb::GameObject* corner =
        kbtest::makeBox(engine, "corner", {1.06f, 0.3f, 2.0f}, {0.08f, 0.3f, 0.3f}, true);
    auto* cornerLog = corner->addComponent<ContactLog>();

    engine.runFrames(3, kbtest::kStepFrame);
    EXPECT_TRUE(cornerLog->entries.empty());

    // Code moves the kinematic vehicle into place; its body and child volume follow the transform.
    bus.root->setPosition({0, 0, 0});
    engine.runFrames(10, kbtest::kStepFrame);

    ASSERT_FALSE(cornerLog->entries.empty());
    const auto& first = cornerLog->entries.front();
    EXPECT_EQ(first.what, "enter collider");
    EXPECT_EQ(first.contact.other, bus.volume);
    EXPECT_EQ(first.contact.otherBody, bus.root);
    EXPECT_EQ(cornerLog->count("enter Player"), 0);
    // Standing still while kinematic still gives a stay each step.
    EXPECT_EQ(cornerLog->count("stay collider"), 10);
    // The volume's object and the body it rides on both hear of the corner.
    EXPECT_EQ(volumeLog->count("enter corner"), 1);
    EXPECT_EQ(rootLog->count("enter corner"), 1);
    EXPECT_EQ(rootLog->count("stay corner"), 10);

    bus.root->setPosition({0, 0, 20});
    engine.runFrames(2, kbtest::kStepFrame);
    EXPECT_EQ(cornerLog->count("exit collider"), 1);
    EXPECT_EQ(rootLog->count("exit corner"), 1);
}

// How a touching volume is switched off, and which side it is.
struct SwitchOff {
    const char* name;
    bool offTheZone;  // else the ball
    void (*off)(kb::GameObject&);
    void (*on)(kb::GameObject&);  // null: gone for good
};

const SwitchOff kSwitchOffs[] = {
    {"zone deactivated", true, [](kb::GameObject& o) { o.setActive(false); },
     [](kb::GameObject& o) { o.setActive(true); }},
    {"ball deactivated", false, [](kb::GameObject& o) { o.setActive(false); },
     [](kb::GameObject& o) { o.setActive(true); }},
    {"zone collider disabled", true,
     [](kb::GameObject& o) { o.getComponent<kb::Collider>()->setEnabled(false); },
     [](kb::GameObject& o) { o.getComponent<kb::Collider>()->setEnabled(true); }},
    {"zone destroyed", true, [](kb::GameObject& o) { o.engine().destroy(&o); }, nullptr},
    {"ball destroyed", false, [](kb::GameObject& o) { o.engine().destroy(&o); }, nullptr},
};

void PrintTo(const SwitchOff& s, std::ostream* os) {
    *os << s.name;
}

class TriggerSwitchOff : public ::testing::TestWithParam<SwitchOff> {};

TEST_P(TriggerSwitchOff, GivesNoExitAndComingBackEntersAgain) {
    const SwitchOff& s = GetParam();
    kb::Engine engine;
    kb::GameObject* zone = kbtest::makeBox(engine, "zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    kb::Rigidbody* ball = kbtest::makeBall(engine, "ball", {0, 0, 0}, 0.5f, false);
    auto* ballLog = ball->gameObject().addComponent<ContactLog>();
    engine.runFrames(3, kbtest::kStepFrame);
    ASSERT_EQ(zoneLog->count("enter ball"), 1);

    kb::GameObject& target = s.offTheZone ? *zone : ball->gameObject();
    ContactLog* keptLog = s.offTheZone ? ballLog : zoneLog;
    ContactLog* offLog = s.offTheZone ? zoneLog : ballLog;
    const std::string offTag = s.offTheZone ? "zone" : "ball";
    const std::string keptTag = s.offTheZone ? "ball" : "zone";
    s.off(target);
    engine.runFrames(5, kbtest::kStepFrame);
    // Neither side hears an exit: the pair is simply forgotten.
    EXPECT_EQ(keptLog->count("exit " + offTag), 0) << s.name;
    EXPECT_EQ(keptLog->entries.back().what, "stay " + offTag) << s.name;
    if (!s.on) return;  // destroyed: its own log went with it
    EXPECT_EQ(offLog->count("exit " + keptTag), 0) << s.name;

    const std::size_t before = keptLog->entries.size();
    s.on(target);
    engine.runFrames(2, kbtest::kStepFrame);
    ASSERT_GT(keptLog->entries.size(), before) << s.name;
    EXPECT_EQ(keptLog->entries[before].what, "enter " + offTag) << s.name;
    EXPECT_EQ(keptLog->count("enter " + offTag), 2) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerSwitchOff, ::testing::ValuesIn(kSwitchOffs), [](const auto& p) {
    std::string n = p.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

// A pick-up touched by three of the vehicle's volumes in one step counts once: the handler on the body
// switches the pick-up off, and the contacts still pending with it are dropped.
TEST(Triggers, VolumeSwitchedOffDuringDispatchDropsItsPendingContacts) {
    kb::Engine engine;
    Vehicle bus = makeVehicle(engine, {0, 0, 0});
    for (const char* tag : {"front", "back"}) {
        kb::GameObject* end = engine.createObject(tag, bus.root);
        end->setTag(tag);
        end->setLocalPosition({0, 1.0f, std::string(tag) == "front" ? 1.0f : -1.0f});
        end->addComponent<kb::BoxCollider>(Vec3{1.0f, 1.0f, 2.0f}, Vec3{0.0f}, true);
    }
    auto* handler = bus.root->addComponent<ContactLog>();
    int pickedUp = 0;
    handler->onEnter = [&](const kb::Contact& c) {
        if (c.otherTag != "gem") return;
        ++pickedUp;
        c.other->setActive(false);
    };
    kb::GameObject* gem = kbtest::makeBox(engine, "gem", {0, 1.0f, 20.0f}, {1, 1, 1}, true);
    auto* gemLog = gem->addComponent<ContactLog>();
    engine.runFrames(2, kbtest::kStepFrame);

    gem->setPosition({0, 1.0f, 0.0f});  // overlaps the solid body and all three volumes at once
    engine.runFrames(3, kbtest::kStepFrame);

    EXPECT_EQ(pickedUp, 1);
    // The gem itself hears at most the contact that came before it was switched off, and no exit.
    EXPECT_LE(gemLog->count("enter collider") + gemLog->count("enter front") + gemLog->count("enter back") +
                  gemLog->count("enter Player"),
              1);
    for (const auto& e : gemLog->entries) EXPECT_EQ(e.what.rfind("exit", 0), std::string::npos);
}

}  // namespace
