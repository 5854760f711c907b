// The engine's own soundness: hooks an override extends keep running, and teardown ends sequences
// before objects and objects before the systems they unregister from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"

namespace {

using kb::Component;
using kb::Engine;

class Base : public Component {
  public:
    int frames = 0, steps = 0, lates = 0;

  protected:
    void onFrame() override { ++frames; }
};

// Extends the base's per-frame call and adds its own per-step and late calls, each calling up.
class Extended final : public Base {
  protected:
    void onFrame() override { Base::onFrame(); }
    void onPhysicsStep() override {
        Component::onPhysicsStep();
        ++steps;
    }
    void onLateFrame() override {
        Component::onLateFrame();
        ++lates;
    }
};

TEST(Hooks, AnOverrideThatCallsTheBaseVersionKeepsItsCalls) {
    Engine e;
    auto* c = e.createObject("o")->addComponent<Extended>();
    e.runFrames(10, 0.02);
    EXPECT_EQ(c->frames, 10);
    EXPECT_EQ(c->steps, 10);
    EXPECT_EQ(c->lates, 10);
}

std::vector<std::string>* g_teardown = nullptr;

class WatchedSystem final : public kb::EngineSystem {
  public:
    ~WatchedSystem() override { g_teardown->push_back("system"); }
};

// Records, on destruction, whether the system it unregisters from is still there.
class SystemUser final : public Component {
  public:
    ~SystemUser() override {
        g_teardown->push_back(engine().system<WatchedSystem>() ? "object, system present"
                                                               : "object, system gone");
    }
};

// A local of a waiting sequence that reads its object when the frame is destroyed.
struct Reader {
    kb::Ref<kb::GameObject> object;
    ~Reader() { g_teardown->push_back(object ? "sequence, object present" : "sequence, object gone"); }
};

kb::Sequence waitForever(kb::Ref<kb::GameObject> object) {
    Reader reader{object};
    co_await kb::waitSeconds(1e9);
}

TEST(Teardown, EndsSequencesThenObjectsThenSystems) {
    std::vector<std::string> order;
    g_teardown = &order;
    {
        Engine e;
        e.addSystem(std::make_shared<WatchedSystem>());
        kb::GameObject* o = e.createObject("o");
        auto* user = o->addComponent<SystemUser>();
        user->startSequence("wait", waitForever(o));
        e.runFrames(2);
    }
    g_teardown = nullptr;
    EXPECT_EQ(order,
              (std::vector<std::string>{"sequence, object present", "object, system present", "system"}));
}

}  // namespace
