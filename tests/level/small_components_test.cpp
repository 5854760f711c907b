// Tutorial pages, the fade, and the components that turn objects.

#include <cmath>

#include "platform/core/math.hpp"
#include "support/l1_level.hpp"

namespace {

using l1::LevelTest;

class SmallComponentsTest : public LevelTest {
  protected:
    kb::GameObject* object(const char* name, kb::GameObject* parent = nullptr) {
        return engine.createObject(name, parent);
    }
};

class TutorialTest : public SmallComponentsTest {
  protected:
    void build(int pages) {
        panel = object("Tutorial");
        tutorial = panel->addComponent<toturial>();
        for (int i = 0; i < pages; ++i) {
            kb::GameObject* p = object("Page", panel);
            p->setActive(false);
            tutorial->Objects.emplace_back(p);
        }
        handle = panel;
        frame();  // starts it
    }
    // Which pages show, as a string of 0/1, or "gone" once the tutorial removed itself.
    std::string shown() const {
        if (!handle) return "gone";
        std::string s;
        for (const auto& p : tutorial->Objects) s += p->activeSelf() ? '1' : '0';
        return s;
    }

    kb::GameObject* panel = nullptr;
    toturial* tutorial = nullptr;
    kb::Ref<kb::GameObject> handle;
};

TEST_F(TutorialTest, FourPagesWithContinueFromTwo) {
    constexpr int kTwoSeconds = 128;  // frames of 1/64 s
    build(4);
    EXPECT_EQ(shown(), "1000");
    frames(kTwoSeconds - 1);
    EXPECT_EQ(shown(), "1000");
    frame();
    EXPECT_EQ(shown(), "0100");

    frames(50);
    tutorial->Contrinue(2);  // the first pass runs at once
    EXPECT_EQ(shown(), "0010");
    frames(kTwoSeconds - 1);
    EXPECT_EQ(shown(), "0010");
    frame();
    EXPECT_EQ(shown(), "0001");
    frames(kTwoSeconds - 1);
    EXPECT_EQ(shown(), "0001");
    frame();
    EXPECT_EQ(shown(), "gone");
}

TEST_F(TutorialTest, ContinueFromTheLastPageRemovesItAtOnce) {
    build(3);
    runSeconds(2.1);
    tutorial->Contrinue(3);
    EXPECT_FALSE(tutorial->Objects[2]->activeSelf());
    EXPECT_TRUE(panel->markedForDestroy());
    frame();
    EXPECT_EQ(shown(), "gone");
}

TEST_F(SmallComponentsTest, FadeFollowsItsFlagsWithinZeroToOne) {
    struct Case {
        bool in, out;
        float from, to;  // after one 1/64 s frame (1.5 / 64 = 0.0234375 per frame)
    };
    const Case cases[] = {
        {true, false, 0.5f, 0.5234375f}, {false, true, 0.5f, 0.4765625f}, {false, false, 0.3f, 0.3f},
        {true, true, 0.3f, 0.3f},        {true, true, 1.0f, 1.0f},        {true, true, 0.0f, 0.0f},
        {true, false, 0.99f, 1.0f},      {false, true, 0.01f, 0.0f},
    };
    kb::GameObject* o = object("Fade");
    auto* group = o->addComponent<kb::CanvasGroup>();
    auto* fade = o->addComponent<UIFade>();
    frame();
    EXPECT_EQ(fade->Canvas_Group.get(), group);
    EXPECT_FALSE(UIFade::fadeIn);  // a scene starts by fading out
    EXPECT_TRUE(UIFade::fadeOut);
    for (const Case& c : cases) {
        group->alpha = c.from;
        UIFade::fadeIn = c.in;
        UIFade::fadeOut = c.out;
        frame();
        EXPECT_FLOAT_EQ(group->alpha, c.to) << c.in << c.out << " from " << c.from;
    }
    // A full fade takes two thirds of a second.
    group->alpha = 0.0f;
    UIFade::fadeIn = true;
    UIFade::fadeOut = false;
    runSeconds(0.65);
    EXPECT_LT(group->alpha, 1.0f);
    runSeconds(0.02);
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(SmallComponentsTest, RotateSpinsAboutTheVerticalAndKeepsItsTilt) {
    kb::GameObject* o = object("Sign");
    o->setEulerAngles({30.0f, 0.0f, 0.0f});
    o->addComponent<Rotate>();
    for (int i = 0; i < 100; ++i) {
        frame();
        EXPECT_NEAR(o->forward().y, -0.5f, 1e-5f) << i;
    }
    // 100 degrees per second of game time: 0.64 s after 41 frames of yaw -> 64 degrees about y.
    const kb::Vec3 flat = glm::normalize(kb::Vec3{o->forward().x, 0.0f, o->forward().z});
    const float yaw = glm::degrees(std::atan2(flat.x, flat.z));
    EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), std::fmod(100 * 100.0f / 64.0f, 360.0f), 1e-2f);
    // Paused: it stands still.
    engine.time().setTimeScale(0.0f);
    frame();
    const kb::Quat before = o->rotation();
    frames(10);
    EXPECT_EQ(o->rotation(), before);
}

// The spin and the facing keep the parent's pose between frames; they must still land exactly where
// setting the angles or GameObject::lookAt would, also once the parent turns or the object moves to
// another parent.
TEST_F(SmallComponentsTest, RotateAndLookAtMatchTheDirectPoseUnderAMovingParent) {
    kb::GameObject* player = object("Bus");
    player->setTag("Player");
    kb::GameObject* a = object("PickUp");
    kb::GameObject* b = object("Other");
    a->setPosition({3.0f, 0.0f, -2.0f});
    a->setEulerAngles({0.0f, 20.0f, 10.0f});
    b->setEulerAngles({5.0f, -70.0f, 0.0f});
    kb::GameObject* gem = object("Gem", a);
    gem->setLocalEulerAngles({45.0f, 0.0f, 35.26f});
    auto* spin = gem->addComponent<Rotate>();
    kb::GameObject* rider = object("Passenger", a);
    rider->setLocalPosition({1.0f, 0.5f, 4.0f});
    rider->addComponent<lookAt>();
    kb::GameObject* gemShadow = object("GemShadow", a);
    kb::GameObject* riderShadow = object("RiderShadow", a);
    riderShadow->setLocalPosition(rider->localPosition());
    frame();
    for (int i = 0; i < 60; ++i) {
        player->setPosition({10.0f - 0.5f * i, 2.0f, 8.0f});
        if (i == 20) a->setEulerAngles({0.0f, 80.0f, -15.0f});
        if (i == 40) {
            for (kb::GameObject* o : {gem, rider, gemShadow, riderShadow}) o->setParent(b);
        }
        frame();
        gemShadow->setEulerAngles(spin->angle);
        riderShadow->lookAt(player->position());
        EXPECT_EQ(gem->localRotation(), gemShadow->localRotation()) << i;
        EXPECT_EQ(rider->localRotation(), riderShadow->localRotation()) << i;
    }
    // Left unread for frames while its parent turns after each spin, it still reads as that frame's
    // spin; a rotation set directly wins over the spin not yet read.
    for (int i = 0; i < 5; ++i) {
        b->setEulerAngles({5.0f, -70.0f + 10.0f * static_cast<float>(i), 0.0f});
        frame();
        b->setEulerAngles({5.0f, 0.0f, 0.0f});
    }
    b->setEulerAngles({5.0f, -30.0f, 0.0f});
    gemShadow->setEulerAngles(spin->angle);
    b->setEulerAngles({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(gem->localRotation(), gemShadow->localRotation());
    EXPECT_EQ(gem->localToWorld(), gemShadow->localToWorld());
    frame();
    gem->setLocalRotation(kb::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(gem->localRotation(), (kb::Quat{1.0f, 0.0f, 0.0f, 0.0f}));
}

// Spinners are turned together: one switched off stands still and goes on from where it stood, one
// destroyed leaves the others turning, and one made during a physics step turns in that same frame.
class GemDropper : public kb::Component {
  public:
    Rotate* dropped = nullptr;

  protected:
    void onPhysicsStep() override {
        if (dropped) return;
        kb::GameObject* gem = engine().createObject("Dropped");
        dropped = gem->addComponent<Rotate>();
    }
};

TEST_F(SmallComponentsTest, SpinnersSwitchedOffDestroyedOrMadeMidLevelTurnWhileOn) {
    std::vector<Rotate*> gems;
    for (const char* name : {"A", "B", "C"}) gems.push_back(object(name)->addComponent<Rotate>());
    frames(4);
    const float step = engine.time().deltaTime() * 100.0f;
    auto turned = [step](float from, int frames) {
        for (int i = 0; i < frames; ++i) from += step;
        return from;
    };
    ASSERT_EQ(gems[0]->angle.y, turned(0.0f, 4));

    gems[1]->gameObject().setActive(false);
    frames(5);
    EXPECT_EQ(gems[1]->angle.y, turned(0.0f, 4));
    EXPECT_EQ(gems[2]->angle.y, turned(0.0f, 9));

    engine.destroy(&gems[0]->gameObject());
    gems[1]->gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(gems[1]->angle.y, turned(0.0f, 6));
    EXPECT_EQ(gems[2]->angle.y, turned(0.0f, 11));
    EXPECT_EQ(gems[2]->gameObject().localRotation(), kb::euler({0.0f, gems[2]->angle.y, 0.0f}));

    auto* dropper = object("Dropper")->addComponent<GemDropper>();
    frame();
    ASSERT_TRUE(dropper->dropped);
    EXPECT_EQ(dropper->dropped->angle.y, step);
    EXPECT_EQ(gems[2]->angle.y, turned(0.0f, 12));
}

TEST_F(SmallComponentsTest, RotatorTurnsAboutItsOwnAxes) {
    kb::GameObject* o = object("Fan");
    o->setEulerAngles({0.0f, 0.0f, 90.0f});  // own y axis now points along world -x
    auto* r = o->addComponent<Rotator>();
    r->dir = {0.0f, 1.0f, 0.0f};
    r->speed = 90.0f;
    frame();  // starts; turns one frame
    EXPECT_EQ(r->target.get(), o);
    frames(63);  // one second in all: 90 degrees about its own (tilted) y axis
    EXPECT_NEAR(glm::length(o->forward() - kb::Vec3{0.0f, 1.0f, 0.0f}), 0.0f, 1e-4f)
        << o->forward().x << "," << o->forward().y << "," << o->forward().z;
}

TEST_F(SmallComponentsTest, LookAtFacesThePlayerFoundWhenItStarts) {
    kb::GameObject* player = object("Bus");
    player->setTag("Player");
    player->setPosition({10.0f, 2.0f, 10.0f});
    kb::GameObject* o = object("Passenger");
    o->addComponent<lookAt>();
    frame();
    const kb::Vec3 want = glm::normalize(kb::Vec3{10.0f, 2.0f, 10.0f});
    EXPECT_NEAR(glm::length(o->forward() - want), 0.0f, 1e-5f);
    player->setPosition({-5.0f, 0.0f, 0.0f});
    frame();
    EXPECT_NEAR(glm::length(o->forward() - kb::Vec3{-1.0f, 0.0f, 0.0f}), 0.0f, 1e-5f);
}

}  // namespace
