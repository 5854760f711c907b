/*
 * Owns the game objects, takes their components through created, enabled, started, disabled and
 * destroyed, and drives them frame by frame. A component that becomes callable joins call lists
 * kept in creation order, and the phases of a frame walk those lists: starts, physics steps, frame
 * calls, then late calls, with sequences resumed before the late ones. Destroying only sets a
 * mark; the memory goes at the end of the frame, so callbacks may destroy objects while lists are
 * being walked. Because callbacks can also add, switch off or enable things, state is tested again
 * after them and flags are set before them.
 */
#include "platform/core/engine.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/core/log.hpp"

namespace kb {
namespace {
// The engine constructed last, until it is destroyed.
Engine* g_current = nullptr;

// Bits of Component::listed_.
enum : unsigned char { kPendingList = 1, kFrameList = 2, kStepList = 4, kLateList = 8 };
}  // namespace

Engine::Engine() {
    g_current = this;
}

Engine::~Engine() {
    // Teardown runs in this order on purpose, not in member order. Sequences go first, while every
    // object their frames may refer to still exists. Then the objects, without callbacks (the process
    // or test is over); their colliders and bodies still unregister from the physics system. The
    // systems go last, once nothing refers to them.
    scheduler_.clear();
    for (auto& o : owned_) o->kill();
    for (Component* c : components_) c->kill();
    // These lists hold plain pointers, so they are emptied before the owning list frees what they
    // point to.
    pendingStarts_.clear();
    frameCalls_.clear();
    stepCalls_.clear();
    lateCalls_.clear();
    components_.clear();
    objects_.clear();
    movedObjects_.clear();
    delayedDestroys_.clear();
    inputs_.clear();
    // A destructor may still create an object (a component rebuilding its panel); those land in a
    // fresh list and go in the next round instead of growing the list being destroyed.
    while (!owned_.empty()) {
        auto doomed = std::move(owned_);
        owned_.clear();
        doomed.clear();
    }
    asyncLoads_.clear();
    pendingLoad_.reset();
    systems_.clear();
    // A newer engine may have taken the place meanwhile; then it stays current.
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) {
        log::error("No engine is running");
        std::abort();
    }
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::newObject(std::string name, GameObject* parent) {
    // The new object is linked to its parent but not yet active. Activation is left to the
    // callers, which know whether a template is still being filled in.
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = owned.get();
    o->scene_ = sceneSerial_;
    owned_.push_back(std::move(owned));
    objects_.push_back(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        GameObject::hierarchyChanged();
    }
    return o;
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    GameObject* o = newObject(std::move(name), parent);
    // Inside a template, or under an inactive parent, the object stays inactive for now.
    if (building_ == 0 && (!parent || parent->activeInHierarchy_)) activate(*o);
    return o;
}

GameObject* Engine::instantiate(const Template& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
    // While this count is above zero, new components get no callbacks. The template can thus add
    // all its parts, and the position can be set, before the first onCreated runs. It is a count
    // rather than a flag because a template may instantiate another; only the outermost call
    // activates.
    ++building_;
    GameObject* root = newObject("", parent);
    tmpl(*root);
    root->setPositionAndRotation(position, rotation);
    --building_;
    if (building_ == 0 && root->activeSelf_ && (!parent || parent->activeInHierarchy_)) activate(*root);
    return root;
}

// As above, but the root keeps whatever position the template gave it.
GameObject* Engine::instantiate(const Template& tmpl, GameObject* parent) {
    ++building_;
    GameObject* root = newObject("", parent);
    tmpl(*root);
    --building_;
    if (building_ == 0 && root->activeSelf_ && (!parent || parent->activeInHierarchy_)) activate(*root);
    return root;
}

// Only marks. The object and its components stay in memory until removeMarked runs, so pointers
// held by the running callback remain valid. A second call for the same object does nothing.
void Engine::destroy(GameObject* object) {
    if (!object || object->markedForDestroy_) return;
    object->markedForDestroy_ = true;
    anyMarked_ = true;
}

void Engine::destroy(GameObject* object, double delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0) {
        destroy(object);
        return;
    }
    // Held through a Ref because the object may be gone before the time comes. The due time is on
    // the game clock: asked at 2 s with a delay of 1.5 s, it falls due in the first frame whose
    // clock reaches 3.5 s.
    delayedDestroys_.push_back({Ref<GameObject>(object), time_.gameClock() + toMicros(delaySeconds)});
}

void Engine::destroy(Component* component) {
    if (!component || component->markedForDestroy_) return;
    component->markedForDestroy_ = true;
    anyMarked_ = true;
}

void Engine::dontDestroyOnLoad(GameObject* object) {
    // The flag goes on the top of the tree, even when a child is passed.
    if (object) object->root()->survivesSceneChange_ = true;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    // Inactive objects are skipped; among several matches the one earliest in the list wins.
    for (GameObject* o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    return out;
}

GameObject* Engine::find(std::string_view name) const {
    for (GameObject* o : objects_)
        if (o->activeInHierarchy_ && o->name_ == name) return o;
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void Engine::registerComponent(Component& c) {
    components_.push_back(&c);
    // Serials only grow, which lets the call lists be searched by them and lets a walk tell
    // newcomers from components that were there when it began.
    c.serial_ = nextSerial_++;
    // Joins the call lists before the callbacks below, so they find the component already listed.
    if (c.owner_->activeInHierarchy_) wake(c);
    if (building_ == 0 && c.owner_->activeInHierarchy_) createAndEnable(c);
}

void Engine::createAndEnable(Component& c) {
    if (c.removed_) return;
    if (!c.created_) {
        // Set before the callback, so that a nested activation from inside onCreated cannot create
        // it twice.
        c.created_ = true;
        guard(&c, "created", [&] { c.onCreated(); });
    }
    // Tested after onCreated, which may have disabled the component or switched its object off.
    if (c.enabled_ && c.owner_->activeInHierarchy_) enableComponent(c);
}

void Engine::enableComponent(Component& c) {
    // This flag pairs the two notifications: onEnabled is not repeated until onDisabled has been
    // delivered, and onDisabled is skipped when no onEnabled came before it.
    if (c.enabledNotified_ || c.removed_) return;
    c.enabledNotified_ = true;
    guard(&c, "enabled", [&] { c.onEnabled(); });
}

void Engine::disableComponent(Component& c) {
    if (!c.enabledNotified_) return;
    c.enabledNotified_ = false;
    guard(&c, "disabled", [&] { c.onDisabled(); });
}

void Engine::collectBecomingActive(GameObject& o, std::vector<GameObject*>& out) {
    // Stops at an object that is switched off itself, leaving its whole subtree out, and at one
    // already active. Parents come before their children. Whether the parent of the starting
    // object is active is for the caller to check.
    if (!o.activeSelf_ || o.activeInHierarchy_) return;
    out.push_back(&o);
    for (GameObject* child : o.children_) collectBecomingActive(*child, out);
}

void Engine::collectBecomingInactive(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy_) return;
    out.push_back(&o);
    for (GameObject* child : o.children_) collectBecomingInactive(*child, out);
}

void Engine::activate(GameObject& object) {
    activateAll({&object});
}

void Engine::activateAll(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> list;
    for (GameObject* root : roots) collectBecomingActive(*root, list);
    // Mark every tree first so that callbacks see a consistent hierarchy and find each other.
    for (GameObject* o : list) o->activeInHierarchy_ = true;
    GameObject::activationChanged();
    // All components are listed before the first callback, for the same reason the flags are set
    // first.
    for (GameObject* o : list)
        for (const auto& c : o->components_) wake(*c);
    for (GameObject* o : list) {
        // Walked by index, since a callback may add a component and move the vector's storage.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_) break;  // a callback switched it off again
            createAndEnable(*o->components_[i]);
        }
    }
}

void Engine::deactivate(GameObject& object) {
    std::vector<GameObject*> list;
    collectBecomingInactive(object, list);
    // The whole tree is marked before any onDisabled runs, so callbacks see it inactive
    // throughout.
    for (GameObject* o : list) o->activeInHierarchy_ = false;
    GameObject::activationChanged();
    callListsDirty_ = true;
    for (GameObject* o : list) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Runs for disabled components too, since disabling alone does not stop sequences.
            scheduler_.stopAll(c);
            // An earlier onDisabled may have switched the object on again; its components are then
            // left enabled.
            if (!o->activeInHierarchy_) disableComponent(c);
        }
    }
}

void Engine::ensureStarted(Component& c) {
    // Needs onCreated to have run and the component to be callable now; otherwise it stays pending
    // for a later phase.
    if (c.started_ || !c.created_ || !callable(c)) return;
    c.started_ = true;
    // Once started, it has no place in the pending list, nor in the frame or step list if it lacks
    // that hook. The next compaction takes it out.
    callListsDirty_ = true;
    guard(&c, "started", [&] { c.onStarted(); });
}

void Engine::runStarts() {
    visitCalls(pendingStarts_, [&](Component& c) {
        if (!c.started_ && c.created_) ensureStarted(c);
    });
}

// A phase over one call list: each entry in creation order, up to those added during the phase (which
// a snapshot of every component would not have reached either). A join during a callback lands in its
// creation place; the walk then goes on after the component it just visited. Lists only shrink outside
// every walk, so a frame run from inside a callback leaves the outer walk's place valid.
template <class Visit>
void Engine::visitCalls(std::vector<Component*>& list, Visit&& visit) {
    // Entries may be taken out only when no walk is under way, as an outer walk still holds an
    // index into its list.
    if (callListsDirty_ && walking_ == 0) compactCallLists();
    struct Walk {
        int& depth;
        // Undone by the destructor, so the depth is right again even if the walk is left by an
        // exception.
        explicit Walk(int& d) : depth(d) { ++depth; }
        ~Walk() { --depth; }
    } walk(walking_);
    // Components created from here on get this serial or a higher one. The lists are sorted, so
    // the first such entry ends the walk.
    const std::uint64_t end = nextSerial_;
    std::uint64_t version = listsVersion_;
    for (std::size_t i = 0; i < list.size();) {
        Component& c = *list[i];
        if (c.serial_ >= end) break;
        visit(c);
        // No component joined a list, so the index still points at the one just visited.
        if (listsVersion_ == version) {
            ++i;
            continue;
        }
        version = listsVersion_;
        const std::uint64_t at = c.serial_;
        // Finds the place again by serial. Say the list holds 3, 7, 9 and visiting 7 wakes 5: the
        // list is now 3, 5, 7, 9, and the search for 7 gives index 3, the entry 9. Simply adding
        // one would visit 7 twice. The 5 waits for the next walk.
        i = static_cast<std::size_t>(
            std::upper_bound(list.begin(), list.end(), at,
                             [](std::uint64_t s, const Component* x) { return s < x->serial_; }) -
            list.begin());
    }
}

void Engine::callableChanged(Component& c) {
    if (callable(c)) {
        wake(c);
    } else {
        // Only noted here; the entry stays listed until compaction, so the phases test callable
        // themselves before calling.
        callListsDirty_ = true;
    }
}

void Engine::wake(Component& c) {
    if (!callable(c)) return;
    auto join = [&](std::vector<Component*>& list, unsigned char bit, bool needed) {
        // The bit keeps a component from being listed twice.
        if (!needed || (c.listed_ & bit)) return;
        c.listed_ |= bit;
        ++listsVersion_;
        // A new component has the highest serial and goes at the end; one enabled again later is
        // inserted at its creation place.
        if (list.empty() || list.back()->serial_ < c.serial_) {
            list.push_back(&c);
        } else {
            list.insert(std::upper_bound(
                            list.begin(), list.end(), &c,
                            [](const Component* a, const Component* b) { return a->serial_ < b->serial_; }),
                        &c);
        }
    };
    join(pendingStarts_, kPendingList, !c.started_);
    // Components not yet started are listed even without the hook, so the frame or step phase can
    // start those that missed runStarts. The late phase starts nothing and so takes only those
    // with its hook.
    join(frameCalls_, kFrameList, !c.started_ || (c.hooks_ & Component::kFrameHook));
    join(stepCalls_, kStepList, !c.started_ || (c.hooks_ & Component::kStepHook));
    join(lateCalls_, kLateList, c.hooks_ & Component::kLateHook);
}

void Engine::compactCallLists() {
    // The conditions below must match those in wake, or a component would be dropped that wake had
    // good reason to add.
    callListsDirty_ = false;
    auto prune = [](std::vector<Component*>& list, unsigned char bit, auto needed) {
        std::erase_if(list, [&](Component* c) {
            if (callable(*c) && needed(*c)) return false;
            // Without clearing the bit, a later wake would take the component for listed and never
            // add it back.
            c->listed_ &= static_cast<unsigned char>(~bit);
            return true;
        });
    };
    prune(pendingStarts_, kPendingList, [](const Component& c) { return !c.started_; });
    prune(frameCalls_, kFrameList,
          [](const Component& c) { return !c.started_ || (c.hooks_ & Component::kFrameHook); });
    prune(stepCalls_, kStepList,
          [](const Component& c) { return !c.started_ || (c.hooks_ & Component::kStepHook); });
    prune(lateCalls_, kLateList, [](const Component& c) { return (c.hooks_ & Component::kLateHook) != 0; });
}

// ---------------------------------------------------------------- frame

void Engine::frame(double realDeltaSeconds) {
    // While suspended, only posted input, the systems' suspended hook and removals run. The
    // clocks, component calls and sequences stand still.
    if (suspensions_ > 0) {
        auto inputs = std::move(inputs_);
        inputs_.clear();
        for (auto& input : inputs) guard(nullptr, "input", input);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->suspendedFrame(realDeltaSeconds);
        removeMarked();
        return;
    }
    // The switch sits between frames, before this frame's times are fixed: a scene switched to counts
    // its waits and delayed calls exactly like one built before the very first frame.
    applySceneSwitch();
    time_.beginFrame(toMicros(realDeltaSeconds));
    runStarts();
    runPhysicsSteps();

    // Taken out of the queue first, so input posted by one of these handlers waits for the next
    // frame instead of growing the list being walked.
    auto inputs = std::move(inputs_);
    inputs_.clear();
    for (auto& input : inputs) guard(nullptr, "input", input);
    if (firstFramePending_) {
        // After the starts, physics steps and inputs of this frame, but before its component
        // calls. Clearing the flag keeps later frames from repeating it.
        scheduler_.fireEarlyCalls();
        firstFramePending_ = false;
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeFrameCalls();
    visitCalls(frameCalls_, [&](Component& c) {
        // An earlier component in this same walk may have disabled this one.
        if (!callable(c)) return;
        if (!c.started_) ensureStarted(c);
        // Tested again because onStarted may have switched the component off, and because it may
        // be listed only in order to be started.
        if ((c.hooks_ & Component::kFrameHook) && callable(c)) {
            guard(&c, "frame", [&] { c.onFrame(); });
        }
    });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterFrameCalls();

    scheduler_.resumeDue();

    visitCalls(lateCalls_, [&](Component& c) {
        // A component that has not started gets no late call; it waits until an earlier phase of
        // some frame starts it.
        if (c.started_ && callable(c)) {
            guard(&c, "late frame", [&] { c.onLateFrame(); });
        }
    });

    // Before removeMarked, so an object that falls due now is gone in this very frame.
    runDelayedDestroys();
    removeMarked();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
}

void Engine::runPhysicsSteps() {
    const Micros step = time_.fixedStep_;
    // Runs as many whole steps as fit and carries the rest over. With a step of 20 ms and a frame
    // that adds 50 ms, it runs two steps and leaves 10 ms for the next frame; a short frame may
    // run none.
    while (time_.physicsClock_ + step <= time_.gameClock_) {
        time_.physicsClock_ += step;
        time_.inPhysicsStep_ = true;
        visitCalls(stepCalls_, [&](Component& c) {
            if (!callable(c)) return;
            if (!c.started_) ensureStarted(c);
            if ((c.hooks_ & Component::kStepHook) && callable(c)) {
                guard(&c, "physics step", [&] { c.onPhysicsStep(); });
            }
        });
        // Systems step after the components, so they work with what onPhysicsStep has just set.
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(toSeconds(step));
        time_.inPhysicsStep_ = false;
    }
}

void Engine::runFrames(int count, double dt) {
    for (int i = 0; i < count; ++i) frame(dt);
}

// The real time a frame of `dt` took: the clock's step, or dt itself in a suspended frame, whose clocks
// stand still (so a run through a full-screen ad still ends).
Micros Engine::frameFor(double dt) {
    const Micros before = time_.realClock_;
    frame(dt);
    const Micros moved = time_.realClock_ - before;
    // At least one microsecond, or the loops that count down by this amount would not end for a
    // zero dt.
    return moved > 0 ? moved : std::max<Micros>(toMicros(dt), 1);
}

void Engine::runFor(double seconds, double dt) {
    // Runs whole frames and may overshoot: one second in frames of 0.3 s takes four of them.
    for (Micros left = toMicros(seconds); left > 0;) left -= frameFor(dt);
}

bool Engine::runUntil(const std::function<bool()>& done, double maxSeconds, double dt) {
    // The condition is asked after a frame, not before the first. With no time allowed, no frame
    // runs and the answer is the condition as it stands.
    for (Micros left = toMicros(maxSeconds); left > 0;) {
        left -= frameFor(dt);
        if (done()) return true;
    }
    return done();
}

void Engine::postInput(std::function<void()> input) {
    inputs_.push_back(std::move(input));
}

void Engine::runDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    const Micros now = time_.gameClock_;
    for (auto& d : delayedDestroys_)
        if (d.due <= now) {
            if (GameObject* o = d.object.get()) destroy(o);
            d.object.reset();
        }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
}

void Engine::removeMarked() {
    // An onDestroyed callback may mark further objects, which the next round takes. After 16
    // rounds the rest wait for the next call, since anyMarked_ is still set, so callbacks that
    // keep destroying cannot hang the frame.
    for (int guardLoops = 0; anyMarked_ && guardLoops < 16; ++guardLoops) {
        anyMarked_ = false;
        // Everything below a marked object goes with it.
        std::vector<GameObject*> doomedObjects;
        std::unordered_set<const GameObject*> doomedSet;
        std::vector<GameObject*> stack;
        for (GameObject* o : objects_) {
            if (!o->markedForDestroy_ || doomedSet.count(o)) continue;
            stack.push_back(o);
            while (!stack.empty()) {
                GameObject* x = stack.back();
                stack.pop_back();
                // An object can be reached twice, by its own mark and through its parent; only the
                // first visit counts.
                if (!doomedSet.insert(x).second) continue;
                x->markedForDestroy_ = true;
                doomedObjects.push_back(x);
                for (GameObject* child : x->children_) stack.push_back(child);
            }
        }
        std::vector<Component*> doomed;
        for (Component* c : components_)
            if (!c->removed_ && (c->markedForDestroy_ || doomedSet.count(c->owner_))) doomed.push_back(c);

        // All callbacks run before anything is freed, so one component's onDestroyed can still
        // reach another object that is going in the same round.
        for (Component* c : doomed) {
            // A component that never had onCreated, such as one on an object that was never
            // active, is removed without callbacks.
            if (c->created_) {
                // On an inactive object, deactivate has already dealt with onDisabled.
                if (c->owner_->activeInHierarchy_) disableComponent(*c);
                guard(c, "destroyed", [&] { c->onDestroyed(); });
            }
            c->removed_ = true;
            c->kill();
        }
        for (GameObject* o : doomedObjects) {
            o->activeInHierarchy_ = false;
            o->kill();
        }
        if (!doomedObjects.empty()) GameObject::activationChanged();
        if (!doomedObjects.empty()) GameObject::hierarchyChanged();
        scheduler_.forgetRemoved();

        const auto gone = [](const Component* c) { return c->removed_; };
        // The lists let go of the removed components here, ahead of the lines below that free
        // them.
        std::erase_if(components_, gone);
        std::erase_if(pendingStarts_, gone);
        std::erase_if(frameCalls_, gone);
        std::erase_if(stepCalls_, gone);
        std::erase_if(lateCalls_, gone);
        // Unlink from parents that stay, then free.
        for (GameObject* o : doomedObjects)
            if (o->parent_ && !doomedSet.count(o->parent_)) std::erase(o->parent_->children_, o);
        for (Component* c : doomed) {
            // Components of a doomed object are freed along with it, so only those whose object
            // stays are taken out singly.
            if (doomedSet.count(c->owner_)) continue;
            std::erase_if(c->owner_->components_, [c](const auto& p) { return p.get() == c; });
        }
        if (!doomedObjects.empty()) {
            std::erase_if(movedObjects_, [&](const GameObject* o) { return doomedSet.count(o) > 0; });
            std::erase_if(objects_, [&](const GameObject* o) { return doomedSet.count(o) > 0; });
            // Last, because this is what frees the objects; the lists of plain pointers have
            // dropped them by now.
            std::erase_if(owned_, [&](const auto& o) { return doomedSet.count(o.get()) > 0; });
        }
    }
}

// ---------------------------------------------------------------- systems, app, contacts

std::vector<GameObject*> Engine::takeMovedObjects() {
    std::vector<GameObject*> moved;
    moved.swap(movedObjects_);
    // Cleared so that the next move can put the object on the list again.
    for (GameObject* o : moved) o->notedMoved_ = false;
    return moved;
}

void Engine::addSystem(std::shared_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
}

void Engine::setApplicationPaused(bool paused) {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->applicationPaused(paused);
}

void Engine::suspend() {
    // Suspensions nest and only the outermost pair notifies the systems: two suspends followed by
    // one resume leave the game paused.
    if (suspensions_++ == 0) setApplicationPaused(true);
}

void Engine::resume() {
    // A resume without a matching suspend is ignored, so the count cannot go below zero.
    if (suspensions_ == 0) return;
    if (--suspensions_ == 0) setApplicationPaused(false);
}

void Engine::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->applicationQuitting();
}

void Engine::deliverTrigger(GameObject& receiver, TriggerPhase phase, const Contact& contact) {
    // The count is fixed first, so a component added by one of these callbacks does not hear of
    // this contact. The pointer is fetched anew each time because such an addition may move the
    // vector's storage.
    const std::size_t n = receiver.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = receiver.components_[i].get();
        if (c->removed_ || !c->created_) continue;
        switch (phase) {
            case TriggerPhase::Enter:
                guard(c, "trigger enter", [&] { c->onTriggerEnter(contact); });
                break;
            case TriggerPhase::Stay:
                guard(c, "trigger stay", [&] { c->onTriggerStay(contact); });
                break;
            case TriggerPhase::Exit:
                guard(c, "trigger exit", [&] { c->onTriggerExit(contact); });
                break;
        }
    }
}

void Engine::deliverCollision(GameObject& receiver, const Collision& collision) {
    // Fixed beforehand for the same reason as in deliverTrigger.
    const std::size_t n = receiver.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = receiver.components_[i].get();
        if (c->removed_ || !c->created_) continue;
        guard(c, "collision", [&] { c->onCollisionBegin(collision); });
    }
}

void Engine::reportError(Component* c, const char* callback, const std::exception& e) {
    // There is no component when the failing call was a posted input; the line then names the
    // engine.
    const std::string where =
        c ? c->typeName() + " on '" + c->gameObject().name() + "'" : std::string("engine");
    // A missing reference is told apart by its type, so the log can name the field that was empty.
    if (const auto* missing = dynamic_cast<const MissingReference*>(&e)) {
        log::error("Scene error: missing reference '" + std::string(missing->field()) + "' in " + where +
                   " (" + callback + ")");
    } else {
        log::error("Scene error in " + where + " (" + callback + "): " + e.what());
    }
}

}  // namespace kb
