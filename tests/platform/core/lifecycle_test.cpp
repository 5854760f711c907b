// Creation, activation, start and destruction order: what the level controller, stops and bays rely on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "probe.hpp"

namespace kb::test {

// A required reference used while missing: one callback ends, the frame and the game go on. Outside the
// anonymous namespace so that its name in the log line is plain.
class Needy : public Component {
  public:
    // The text given to a Ref is the name the scene-error line quotes, so the log shows 'target'
    // or 'helper' whatever the member is called.
    Ref<GameObject> target{"target"};
    Ref<Probe> helper{"helper"};
    // Set only after the use of target has succeeded, so a false value after a frame shows that
    // the callback was cut short.
    bool reachedEnd = false;

  protected:
    void onFrame() override {
        (void)target->name();
        reachedEnd = true;
    }
    // Uses required() where onFrame uses the arrow operator, so both ways of reaching a missing
    // object are covered. The tests leave helper unset, which makes this callback fail in every
    // frame.
    void onLateFrame() override { helper.required().note("helped"); }
};

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 1/64 s is exact in binary and equals 15 625 whole microseconds, so frame counts and due times
// carry no rounding error.
constexpr double kFrame = 1.0 / 64.0;

// Even a wait of zero suspends, so the line is written by a later frame's sequence step and not
// inside startSequence. The journal must outlive the sequence.
Sequence noteAfterZeroSeconds(Journal* out) {
    co_await waitSeconds(0);
    out->push_back("sequence");
}

Sequence noteNextFrame(Probe* self) {
    co_await nextFrame();
    self->note("sequence resumed");
}

// The reference is taken by value and so lives in the coroutine's own state. It is used only after
// the wait, which puts the failure in the engine's resume and not in the startSequence call.
Sequence useNextFrame(Ref<GameObject> ref) {
    co_await nextFrame();
    (void)ref->name();
}

// The first count happens inside startSequence and one more follows per frame, so three frames
// give 4.
Sequence countFrames(int* n) {
    for (;;) {
        ++*n;
        co_await nextFrame();
    }
}

TEST(Lifecycle, SceneStartCreatesAndEnablesEverythingBeforeAnyStart) {
    Engine engine;
    Journal j;
    GameObject* playerSeenInCreated = nullptr;
    Probe* typeSeenInEnabled = nullptr;
    GameObject* laterObject = nullptr;
    // The scene function only describes the scene: callbacks are held back until it returns. That
    // is why hooks set on pa after its probe was added still catch "created" and "enabled".
    engine.scenes().add("Level", [&](Engine& e) {
        GameObject* a = e.createObject("A");
        Probe* pa = probe(a, j);
        probe(e.createObject("A1", a), j);
        GameObject* b = e.createObject("B");
        b->setTag("Player");
        probe(b, j);
        // A second probe on B, with its own id to tell the two apart. It is disabled before the
        // build ends, so it gets "created" but neither "enabled" nor "started".
        b->addComponent<Probe>("Boff", &j)->setEnabled(false);
        laterObject = e.createObject("C");
        probe(laterObject, j);
        // C is switched off after its probe was added and still writes nothing at load, because
        // what counts is the state at the end of the build.
        laterObject->setActive(false);
        // Objects built after A are already there and active when A is created.
        pa->onCreatedDo = [&](Probe&) { playerSeenInCreated = e.findWithTag("Player"); };
        pa->onEnabledDo = [&](Probe&) {
            for (Probe* p : e.findObjectsOfType<Probe>())
                if (p->id == "Boff") typeSeenInEnabled = p;
        };
    });
    // Only requests the scene. The build, the created and enabled calls and the first starts all
    // happen in the frame below.
    engine.loadScene("Level");
    engine.frame(kFrame);

    // Created and enabled come as a pair per component, parent before child, and the starts follow
    // as a separate pass over the whole scene.
    EXPECT_THAT(j, ElementsAre("A.created", "A.enabled", "A1.created", "A1.enabled", "B.created", "B.enabled",
                               "Boff.created", "A.started", "A1.started", "B.started"));
    ASSERT_NE(playerSeenInCreated, nullptr);
    EXPECT_EQ(playerSeenInCreated->name(), "B");
    EXPECT_NE(typeSeenInEnabled, nullptr)
        << "a disabled component on an active object counts for find-by-type";

    // An object inactive at load gets nothing until it is first activated; then it starts a frame later.
    j.clear();
    laterObject->setActive(true);
    EXPECT_THAT(j, ElementsAre("C.created", "C.enabled"));
    engine.frame(kFrame);
    EXPECT_THAT(j, ElementsAre("C.created", "C.enabled", "C.started"));
}

TEST(Lifecycle, ActivationCascadesSynchronouslyAndKeepsChildFlags) {
    Engine engine;
    Journal j;
    GameObject* level = engine.createObject("P");
    GameObject* handler = engine.createObject("X", level);
    GameObject* bay = engine.createObject("X1", handler);
    GameObject* spare = engine.createObject("Y", level);
    // Inactive before its probe is added, so that probe has not even been created when the
    // cascades below run.
    spare->setActive(false);
    Probe* pl = probe(level, j);
    probe(handler, j);
    probe(bay, j);
    probe(spare, j);
    engine.frame(kFrame);
    j.clear();

    level->setActive(false);
    // Parent first, then its descendants, all inside the setActive call. Y is missing because it
    // was not active before.
    EXPECT_THAT(j, ElementsAre("P.disabled", "X.disabled", "X1.disabled"));
    EXPECT_FALSE(bay->activeInHierarchy());
    // The child's own flag is untouched by the parent's change, which is what lets it come back
    // when the parent does.
    EXPECT_TRUE(bay->activeSelf());
    EXPECT_FALSE(spare->activeSelf());

    // Flag changes that leave active-in-hierarchy alone call nothing.
    j.clear();
    level->setActive(false);
    handler->setActive(false);
    handler->setActive(true);
    EXPECT_THAT(j, IsEmpty());

    // Inside "enabled" another object is activated: its whole cascade runs before the outer one goes on.
    pl->onEnabledDo = [&](Probe&) { spare->setActive(true); };
    level->setActive(true);
    // Y comes before X although X is the older child, because P's callback activates it. The outer
    // cascade then finds Y already enabled and does not call it twice.
    EXPECT_THAT(j, ElementsAre("P.enabled", "Y.created", "Y.enabled", "X.enabled", "X1.enabled"));

    // "started" ran once, at the first frame, and never again on re-enabling.
    j.clear();
    engine.frame(kFrame);
    EXPECT_THAT(j, ElementsAre("Y.started"));
}

TEST(Lifecycle, StartIsDeferredPastCreationAndSeesFieldsSetAfterIt) {
    Engine engine;
    Journal j;
    Vec3 poseInCreated{0.0f};
    int valueInStarted = -1;
    // A template fills in a fresh root object. As with a scene function, callbacks wait until it
    // returns, so hooks set after adding the probe still catch "created".
    const Engine::Template bus = [&](GameObject& root) {
        // Must come before probe(), which takes the id from the object's name. A later rename does
        // not change the id, so the parked variant below sets it by hand.
        root.setName("Bus");
        Probe* p = probe(&root, j);
        p->journalFrames = true;
        p->onCreatedDo = [&](Probe& self) { poseInCreated = self.gameObject().position(); };
        p->onStartedDo = [&](Probe& self) { valueInStarted = self.value; };
    };
    GameObject* spawner = engine.createObject("Spawner");
    Probe* sp = probe(spawner, j);
    engine.frame(kFrame);
    j.clear();

    // Spawned from a per-frame call, as the passenger stops do.
    sp->onFrameDo = [&](Probe& self) {
        // The probe counts the frame before it calls this hook, so 2 means the second frame and
        // the spawn happens once.
        if (self.frames != 2) return;
        GameObject* o = engine.instantiate(bus, Vec3{1.0f, 2.0f, 3.0f}, Quat{1.0f, 0.0f, 0.0f, 0.0f});
        // Created has already run inside instantiate, but started has not, so only the started
        // hook can see the 7.
        o->getComponent<Probe>()->value = 7;
        self.note("spawned");
    };
    engine.frame(kFrame);
    // The new object gets no per-frame or late call in the frame that spawned it. "Spawned" is
    // last because created and enabled ran inside instantiate.
    EXPECT_THAT(j, ElementsAre("Bus.created", "Bus.enabled", "Spawner.spawned"));
    EXPECT_EQ(poseInCreated, (Vec3{1.0f, 2.0f, 3.0f}));

    j.clear();
    engine.frame(kFrame);
    // Start comes ahead of the first physics step as well as the first per-frame call.
    EXPECT_THAT(j, ElementsAre("Bus.started", "Bus.step", "Bus.frame", "Bus.late"));
    EXPECT_EQ(valueInStarted, 7);

    // A template whose root is inactive gives nothing until it is activated.
    j.clear();
    GameObject* parked = engine.instantiate([&](GameObject& root) {
        bus(root);
        root.setName("Parked");
        root.getComponent<Probe>()->id = "Parked";
        // Applied before the template returns, so the root is already inactive when created would
        // have been due.
        root.setActive(false);
    });
    engine.frame(kFrame);
    // Filtered by id because the first bus is still alive and keeps writing its frame lines to the
    // same journal.
    EXPECT_THAT(linesOf(j, "Parked"), IsEmpty());
    parked->setActive(true);
    EXPECT_THAT(linesOf(j, "Parked"), ElementsAre("Parked.created", "Parked.enabled"));
}

TEST(Lifecycle, AddingAComponentRunsCreatedAndEnabledOnlyOnAnActiveObject) {
    Engine engine;
    Journal j;
    GameObject* on = engine.createObject("On");
    GameObject* off = engine.createObject("Off");
    off->setActive(false);

    // Outside a scene function or template nothing is held back: both callbacks run inside the
    // call that adds the component.
    probe(on, j);
    EXPECT_THAT(j, ElementsAre("On.created", "On.enabled"));
    j.clear();
    probe(off, j);
    EXPECT_THAT(j, IsEmpty());
    off->setActive(true);
    EXPECT_THAT(j, ElementsAre("Off.created", "Off.enabled"));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNeitherStartedNorCalled) {
    Engine engine;
    Journal j;
    // A template is needed here. Added directly to an active object, the probe would get "enabled"
    // before setEnabled(false) could be called.
    Probe* p = engine
                   .instantiate([&](GameObject& root) {
                       root.setName("T");
                       root.addComponent<Probe>("T", &j)->setEnabled(false);
                   })
                   ->getComponent<Probe>();
    engine.runFrames(3, kFrame);
    EXPECT_THAT(j, ElementsAre("T.created"));
    // The counters only go up from zero, so a zero sum means that each of them is zero.
    EXPECT_EQ(p->frames + p->lates + p->steps, 0);

    p->setEnabled(true);
    engine.frame(kFrame);
    // Created is not repeated. Enabled runs inside setEnabled, while started and the first
    // per-frame call wait for the next frame.
    EXPECT_THAT(j, ElementsAre("T.created", "T.enabled", "T.started"));
    EXPECT_EQ(p->frames, 1);
}

TEST(Lifecycle, FrameRunsItsPhasesInOrder) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("P"), j);
    p->journalFrames = true;
    j.clear();
    engine.frame(kFrame);  // 15 625 us: no physics step yet
    EXPECT_THAT(j, ElementsAre("P.started", "P.frame", "P.late"));

    j.clear();
    p->startSequence("seq", noteAfterZeroSeconds(&j));
    p->invoke("call", 0, [&] { j.push_back("call"); });
    engine.postInput([&] { j.push_back("input"); });
    // Requested before the frame begins, yet P still gets every phase of that frame. Disabled and
    // destroyed come after its late call.
    engine.destroy(&p->gameObject());
    engine.frame(kFrame);  // 31 250 us: one step
    // The delayed call follows the per-frame call because P has already been through a frame. A
    // zero delay requested before the first frame runs ahead of that call instead, as the delayed
    // call tests show.
    EXPECT_THAT(j, ElementsAre("P.step", "input", "P.frame", "sequence", "call", "P.late", "P.disabled",
                               "P.destroyed"));
}

TEST(Destruction, IsDeferredToTheEndOfTheFrameThenReferencesReadMissing) {
    Engine engine;
    Journal j;
    GameObject* doomed = engine.createObject("Doomed");
    Probe* dp = probe(doomed, j);
    // Kid is never destroyed by name. It goes because its parent does.
    probe(engine.createObject("Kid", doomed), j);
    // Created after Doomed, so its per-frame call comes later in the same frame.
    Probe* killer = probe(engine.createObject("Killer"), j);
    Ref<GameObject> objectRef = doomed;
    Ref<Probe> componentRef = dp;
    engine.frame(kFrame);
    // Due in this frame's sequence step, after the destroy call.
    dp->startSequence("late", noteNextFrame(dp));
    dp->journalFrames = true;
    j.clear();

    bool presentAfterCall = false;
    killer->onFrameDo = [&](Probe& self) {
        if (self.frames != 2) return;
        engine.destroy(doomed);
        engine.destroy(doomed);  // twice is harmless
        // Checks four views of the object right after the request: both references, the component
        // lookup and the lookup by name.
        presentAfterCall = objectRef && componentRef && doomed->getComponent<Probe>() == dp &&
                           engine.find("Doomed") == doomed;
    };
    engine.frame(kFrame);

    EXPECT_TRUE(presentAfterCall);
    // Doomed's own per-frame call came before Killer's; its sequence and late call still ran after the
    // destroy.
    EXPECT_THAT(linesOf(j, "Doomed"), ElementsAre("Doomed.step", "Doomed.frame", "Doomed.sequence resumed",
                                                  "Doomed.late", "Doomed.disabled", "Doomed.destroyed"));
    EXPECT_THAT(linesOf(j, "Kid"), ElementsAre("Kid.disabled", "Kid.destroyed"));
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    // A reference to a destroyed object reads as null, while the raw pointers doomed and dp must
    // not be used from here on.
    EXPECT_EQ(objectRef.get(), nullptr);
    EXPECT_EQ(engine.find("Doomed"), nullptr);
    EXPECT_EQ(engine.find("Kid"), nullptr);

    j.clear();
    engine.frame(kFrame);
    EXPECT_THAT(j, IsEmpty());
}

TEST(Destruction, ComponentAloneGoesAndNeverCreatedOnesGetNoCallbacks) {
    Engine engine;
    Journal j;
    GameObject* keeper = engine.createObject("Keeper");
    // Given its own id because probe() would call both components "Keeper". It is added first, so
    // the lookup at the end shows that the next one takes its place.
    Probe* gone = keeper->addComponent<Probe>("Gone", &j);
    Probe* stays = probe(keeper, j);
    GameObject* dormant = engine.createObject("Dormant");
    dormant->setActive(false);
    // Added while the object is inactive, so it was never created and its destruction must write
    // nothing.
    probe(dormant, j);
    engine.frame(kFrame);
    j.clear();

    engine.destroy(gone);
    engine.destroy(dormant);
    engine.frame(kFrame);
    EXPECT_THAT(j, ElementsAre("Gone.disabled", "Gone.destroyed"));
    EXPECT_EQ(keeper->getComponent<Probe>(), stays);
    EXPECT_TRUE(keeper->alive());
}

TEST(References, MissingRequiredReferenceIsASceneErrorAndTheFrameGoesOn) {
    Engine engine;
    Journal j;
    GameObject* victim = engine.createObject("Victim");
    GameObject* needyObject = engine.createObject("needy");
    Needy* needy = needyObject->addComponent<Needy>();
    needy->target = victim;
    // Created after the needy object, so its calls come behind the failing ones in each phase.
    Probe* after = probe(engine.createObject("After"), j);
    engine.frame(kFrame);
    EXPECT_TRUE(needy->reachedEnd);

    engine.destroy(victim);
    engine.frame(kFrame);
    // The victim is still present during the frame it is destroyed in, so that frame sets the flag
    // again. It has to be cleared afterwards.
    needy->reachedEnd = false;

    // Capture starts only now, since the unset helper has already failed in the first two frames.
    // The counts of 2 below are one for each of the two captured frames.
    LogCapture log;
    engine.runFrames(2, kFrame);
    EXPECT_FALSE(needy->reachedEnd);
    EXPECT_EQ(log.count("Scene error: missing reference 'target' in test::Needy on 'needy' (frame)"), 2);
    // The late callback still runs after the per-frame one has failed: only the callback that used
    // the missing reference ends.
    EXPECT_EQ(log.count("Scene error: missing reference 'helper' in test::Needy on 'needy' (late frame)"), 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "missing reference"));
    EXPECT_EQ(after->frames, 4) << "components after the failing one still get every call";
    EXPECT_EQ(after->lates, 4);
}

TEST(References, MissingReferenceInsideASequenceEndsThatSequenceOnly) {
    Engine engine;
    Journal j;
    Probe* p = probe(engine.createObject("Runner"), j);
    Ref<GameObject> gone = engine.createObject("Gone");
    engine.destroy(gone.get());
    int ticks = 0;
    // The reference has a label but no object, so it is missing from the start, and the label is
    // what the error line quotes.
    p->startSequence("broken", useNextFrame(Ref<GameObject>("gone")));
    p->startSequence("ticker", countFrames(&ticks));
    LogCapture log;
    engine.runFrames(3, kFrame);
    EXPECT_TRUE(log.contains("Scene error: missing reference 'gone' in test::Probe on 'Runner' (broken)"));
    EXPECT_EQ(p->runningSequences("broken"), 0);
    // One pass inside startSequence plus one in each of three frames: the failing neighbour cost
    // this sequence nothing.
    EXPECT_EQ(ticks, 4);
}

}  // namespace
}  // namespace kb::test
