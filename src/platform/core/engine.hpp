#pragma once
// The engine: owns the objects of the loaded scenes, runs the frame loop and the lifecycle.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scheduler.hpp"
#include "platform/core/time.hpp"

namespace kb {

// A part of the platform that hooks into the frame: physics, rendering, the store's flushing.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Frame step 4, once per fixed step, after the per-step calls: simulate, then deliver contacts.
    virtual void physicsStep(double /*dt*/) {}
    // Frame step 6, just before the first per-frame call and just after the last: a system that does
    // per-frame work for many objects of one kind does it here in one pass.
    virtual void beforeFrameCalls() {}
    virtual void afterFrameCalls() {}
    // Frame step 8, after the deferred destructions.
    virtual void endOfFrame() {}
    // Before the old scene's objects are destroyed, and after the new scene has been built.
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
    // The application is paused (true) or resumed, or is quitting.
    virtual void applicationPaused(bool /*paused*/) {}
    // Each frame while the game is suspended (see Engine::suspend), with the real frame time.
    virtual void suspendedFrame(double /*realDeltaSeconds*/) {}
    virtual void applicationQuitting() {}
};

enum class TriggerPhase { Enter, Stay, Exit };

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; the game's static helpers reach it through here.
    static Engine& current();
    static bool exists();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneRegistry& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }

    // Objects. Created objects are top-level unless a parent is given, and active.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A template builds an object tree on the root it is given; the copy gets its callbacks after.
    using Template = std::function<void(GameObject& root)>;
    GameObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& tmpl, GameObject* parent = nullptr);
    // Marks for removal at the end of the frame.
    void destroy(GameObject* object);
    void destroy(GameObject* object, double delaySeconds);
    void destroy(Component* component);
    void dontDestroyOnLoad(GameObject* object);

    // Lookups over every loaded object, survivors included; only active objects count.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    const std::vector<GameObject*>& objects() const { return objects_; }

    // Scenes. A synchronous load switches at the start of the next frame. `args` is what the caller
    // hands the new scene (what to play, say): its builder and components read it as sceneArgs().
    void loadScene(std::string_view name, std::any args = {});
    void loadScene(int buildIndex, std::any args = {});
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name, std::any args = {});
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex, std::any args = {});
    const std::string& activeSceneName() const { return sceneName_; }
    // What the load of the active scene was handed; empty when it was loaded without.
    const std::any& sceneArgs() const { return sceneArgs_; }
    int activeSceneIndex() const { return sceneIndex_; }
    // Frames an asynchronous load takes before it switches (at least 1).
    void setAsyncLoadFrames(int frames) { asyncLoadFrames_ = frames < 1 ? 1 : frames; }

    // One frame of the loop, given the real time since the last one.
    void frame(double realDeltaSeconds);
    void runFrames(int count, double dt = 1.0 / 64.0);
    void runFor(double seconds, double dt = 1.0 / 64.0);
    // Runs frames until the predicate holds or `maxSeconds` of real time pass; says whether it held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds, double dt = 1.0 / 64.0);

    // UI input: delivered at frame step 5, before the per-frame calls.
    void postInput(std::function<void()> input);

    // Load work of the platform's own (the window's meshes and textures), added to every scene load.
    // Held weakly: a preparer that is gone adds nothing.
    void addLoadPreparer(std::weak_ptr<LoadPreparer> preparer);

    // Systems of the platform (physics, renderer, store flushing).
    void addSystem(std::shared_ptr<EngineSystem> system);
    template <class T>
    T* system() const;

    void setApplicationPaused(bool paused);
    // A full-screen ad holds the game as an app sent to the background is held: while any suspension
    // is taken, a frame runs no game logic and moves no clock; it only delivers UI input (the ad's own
    // buttons) and calls the systems' suspendedFrame(). Counted; the systems hear applicationPaused.
    void suspend();
    void resume();
    bool suspended() const { return suspensions_ > 0; }
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // Contact delivery for the physics: calls every component of the receiver, disabled ones included.
    void deliverTrigger(GameObject& receiver, TriggerPhase phase, const Contact& contact);
    void deliverCollision(GameObject& receiver, const Collision& collision);

    // Runs a component callback at the callback boundary: a missing reference is a logged scene error.
    template <class F>
    void guard(Component* component, const char* callback, F&& f);
    void reportError(Component* component, const char* callback, const std::exception& e);

    // Every live component, in creation order.
    const std::vector<Component*>& components() const { return components_; }

    // Watched objects (GameObject::watchTransform) whose transform changed since the last call, each
    // once; removed objects are never on it.
    std::vector<GameObject*> takeMovedObjects();

  private:
    friend class GameObject;
    friend class Component;
    friend class Scheduler;

    void activate(GameObject& object);
    void activateAll(const std::vector<GameObject*>& roots);
    void deactivate(GameObject& object);
    void collectBecomingActive(GameObject& object, std::vector<GameObject*>& out);
    void collectBecomingInactive(GameObject& object, std::vector<GameObject*>& out);
    void createAndEnable(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void registerComponent(Component& c);
    void ensureStarted(Component& c);
    void runStarts();
    Micros frameFor(double dt);
    void runPhysicsSteps();
    void compactCallLists();
    // A component may have become callable (or stopped being so): it joins the call lists it needs.
    void callableChanged(Component& c);
    void wake(Component& c);
    template <class Visit>
    void visitCalls(std::vector<Component*>& list, Visit&& visit);
    // Component::isActiveAndEnabled, inlined for the phase loops.
    static bool callable(const Component& c) {
        return c.enabled_ && !c.removed_ && c.owner_->activeInHierarchy_;
    }
    void removeMarked();
    void applySceneSwitch();
    void switchTo(int index, SceneLoad* load);
    void requestScene(int index, std::shared_ptr<SceneLoad> load, std::any args);
    std::shared_ptr<SceneLoad> beginAsync(int index, std::any args);
    // The scene's own preparation, then the preparers' work.
    std::vector<LoadTask> loadTasksFor(int index);
    GameObject* newObject(std::string name, GameObject* parent);
    void runDelayedDestroys();

    Time time_;
    SceneRegistry scenes_;
    Scheduler scheduler_{*this};
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> objects_;
    std::vector<Component*> components_;
    std::vector<GameObject*> movedObjects_;
    // Subsets of components_, in the same creation order, that a phase must still visit: callable
    // components not yet started (each phase may start them) and those whose class has that phase's
    // call. A visit of every component would do nothing more. A component joins when it may have become
    // callable (activation, enabling, adding), in its creation place; entries that dropped out leave
    // before the next phase when callListsDirty_ says some may have.
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> frameCalls_;
    std::vector<Component*> stepCalls_;
    std::vector<Component*> lateCalls_;
    bool callListsDirty_ = false;
    int walking_ = 0;  // call-list walks in progress
    std::uint64_t nextSerial_ = 0;
    std::uint64_t listsVersion_ = 0;  // bumped by every join, so a running phase finds its place again
    std::vector<std::shared_ptr<EngineSystem>> systems_;
    std::vector<std::weak_ptr<LoadPreparer>> preparers_;
    std::vector<std::function<void()>> inputs_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        Micros due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    int building_ = 0;
    bool anyMarked_ = false;
    bool quitRequested_ = false;
    int suspensions_ = 0;
    // Until the first per-frame pass of the current scene (or of the engine) has begun.
    bool firstFramePending_ = true;
    int sceneSerial_ = 0;
    std::string sceneName_;
    std::any sceneArgs_;
    std::any pendingArgs_;
    int sceneIndex_ = -1;
    int pendingScene_ = -1;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    int asyncLoadFrames_ = 3;
};

template <class T>
T* Engine::findObjectOfType() const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->removed_ && c->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->removed_ && c->gameObject().activeInHierarchy())
            out.push_back(t);
    return out;
}

template <class T>
T* Engine::system() const {
    for (const auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

template <class F>
void Engine::guard(Component* component, const char* callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportError(component, callback, e);
    }
}

// The engine of this process.
inline Engine& engine() {
    return Engine::current();
}

}  // namespace kb
