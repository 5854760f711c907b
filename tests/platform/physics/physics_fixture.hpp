#pragma once
// Helpers for the physics tests: a component that logs every contact callback it receives, and a
// few builders for scenery and bodies on the headless engine.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace kbtest {

// Records "enter <tag>", "stay <tag>", "exit <tag>" and "begin <tag>" with the physics step it came in.
class ContactLog : public kb::Component {
  public:
    struct Entry {
        std::string what;
        std::int64_t step;
        kb::Contact contact;
        kb::Vec3 relativeVelocity{0.0f};
    };
    std::vector<Entry> entries;
    std::function<void(const kb::Contact&)> onEnter;

    int count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : entries) n += e.what == what ? 1 : 0;
        return n;
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) out.push_back(e.what);
        return out;
    }

  protected:
    void onTriggerEnter(const kb::Contact& c) override {
        add("enter " + c.otherTag, c);
        if (onEnter) onEnter(c);
    }
    void onTriggerStay(const kb::Contact& c) override { add("stay " + c.otherTag, c); }
    void onTriggerExit(const kb::Contact& c) override { add("exit " + c.otherTag, c); }
    void onCollisionBegin(const kb::Collision& c) override {
        add("begin " + c.otherTag, c, c.relativeVelocity);
    }

  private:
    void add(std::string what, const kb::Contact& c, kb::Vec3 rv = kb::Vec3{0.0f}) {
        const auto* w = kb::PhysicsWorld::find(engine());
        entries.push_back({std::move(what), w ? w->stepCount() : 0, c, rv});
    }
};

// Counts the per-step callbacks it gets.
class StepCounter : public kb::Component {
  public:
    int steps = 0;

  protected:
    void onPhysicsStep() override { ++steps; }
};

// Exactly one physics step per frame.
inline constexpr double kStepFrame = 0.02;

inline kb::GameObject* makeGround(kb::Engine& engine, const std::string& tag = "ground") {
    kb::GameObject* g = engine.createObject("ground");
    g->setTag(tag);
    g->setPosition({0.0f, -0.5f, 0.0f});
    g->addComponent<kb::BoxCollider>(kb::Vec3{400.0f, 1.0f, 400.0f});
    return g;
}

inline kb::GameObject* makeBox(kb::Engine& engine, const std::string& name, kb::Vec3 at, kb::Vec3 size,
                               bool trigger = false) {
    kb::GameObject* o = engine.createObject(name);
    o->setTag(name);
    o->setPosition(at);
    o->addComponent<kb::BoxCollider>(size, kb::Vec3{0.0f}, trigger);
    return o;
}

inline kb::Rigidbody* makeBall(kb::Engine& engine, const std::string& name, kb::Vec3 at, float radius = 0.5f,
                               bool gravity = true) {
    kb::GameObject* o = engine.createObject(name);
    o->setTag(name);
    o->setPosition(at);
    o->addComponent<kb::SphereCollider>(radius);
    auto* rb = o->addComponent<kb::Rigidbody>();
    rb->setUseGravity(gravity);
    return rb;
}

}  // namespace kbtest
