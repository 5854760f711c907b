// The sound player: which clip and volume each effect uses, the effects dropped while the shared
// source plays, and the music pick.

#include "platform/media/audio.hpp"
#include "support/l1_level.hpp"

namespace {

using l1::LevelTest;

class SoundManagerTest : public LevelTest {
  protected:
    // The source and the SoundManager share one object. No line here sets btnSoundSource, yet the
    // first test expects it to be this source. The clips and music objects are assigned before the
    // frame at the end, so the component already has them when that frame runs.
    SoundManagerTest() {
        kb::GameObject* o = engine.createObject("Sound");
        source = o->addComponent<kb::AudioSource>();
        sound = o->addComponent<SoundManager>();
        sound->btnSoundClip = kb::makeClip("click", 0.2);
        sound->btnSoundClip2 = kb::makeClip("go", 0.2);
        sound->count = kb::makeClip("count", 0.2);
        sound->win = kb::makeClip("win", 0.2);
        sound->collision = kb::makeClip("collision", 0.2);
        sound->Horn = kb::makeClip("horn", 0.2);
        sound->busdoor = kb::makeClip("busdoor", 0.2);
        for (kb::Ref<kb::GameObject>* music : {&sound->MusicBG1, &sound->MusicBG2}) {
            kb::GameObject* m = engine.createObject("Music", o);
            m->setActive(false);
            *music = m;
        }
        frame();
    }
    // Lets every sound end.
    void quiet() { engine.runFor(1.0, l1::kFrame); }

    kb::AudioSource* source = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, EachEffectPlaysItsClipAtItsVolume) {
    struct Case {
        void (SoundManager::*op)();
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {&SoundManager::btnClickSound, "click", 1.0f}, {&SoundManager::btnbusDoor, "busdoor", 1.0f},
        {&SoundManager::btnGOSound, "go", 1.0f},       {&SoundManager::btnCount, "count", 0.7f},
        {&SoundManager::btnwin, "win", 0.7f},          {&SoundManager::btnCollision, "collision", 1.0f},
        {&SoundManager::btnHorn, "horn", 1.0f},
    };
    EXPECT_EQ(sound->btnSoundSource.get(), source);
    for (const Case& c : cases) {
        // Some effects are dropped while the source plays, so the previous 0.2 s clip has to end
        // first or the next row could add nothing to the history.
        quiet();
        const auto before = source->history().size();
        (sound->*c.op)();
        // Exactly one new entry is required, and a failure stops the test here, because back()
        // below would otherwise read an older effect's entry.
        ASSERT_EQ(source->history().size(), before + 1) << c.clip;
        EXPECT_EQ(source->history().back().clip, c.clip);
        EXPECT_FLOAT_EQ(source->history().back().volumeScale, c.volume) << c.clip;
        EXPECT_TRUE(source->history().back().oneShot);
    }
}

// Clicks are unconditional and may overlap, while horn, collision and win give way to a playing
// source. The history should therefore hold the two clicks and nothing else until the source falls
// silent.
TEST_F(SoundManagerTest, ConditionalEffectsAreDroppedWhileTheSourcePlays) {
    sound->btnClickSound();
    sound->btnClickSound();  // overlaps the first
    EXPECT_TRUE(source->isPlaying());
    sound->btnHorn();
    sound->btnCollision();
    sound->btnwin();
    frames(3);
    sound->btnHorn();  // still playing: dropped, not queued
    ASSERT_EQ(source->history().size(), 2u);
    EXPECT_EQ(source->history()[1].clip, "click");

    // The same horn call now goes through, which shows that the drop depends on the source still
    // playing and not on a state left by the earlier calls.
    quiet();
    sound->btnHorn();
    EXPECT_EQ(source->history().back().clip, "horn");
}

TEST(SoundManagerMusic, EachMusicObjectIsPickedAboutHalfTheTime) {
    kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
    // Seeded once, outside the loop: the result is repeatable while the picks still vary. Seeding
    // inside the loop would repeat the same pick 400 times.
    kb::Random::seed(5);
    int first = 0;
    const int runs = 400;
    for (int i = 0; i < runs; ++i) {
        // A fresh engine per run, since the pick is made when a new SoundManager goes through its
        // first frame.
        kb::Engine engine;
        kb::GameObject* o = engine.createObject("Sound");
        o->addComponent<kb::AudioSource>();
        auto* sound = o->addComponent<SoundManager>();
        kb::GameObject* a = engine.createObject("A");
        kb::GameObject* b = engine.createObject("B");
        a->setActive(false);
        b->setActive(false);
        sound->MusicBG1 = a;
        sound->MusicBG2 = b;
        engine.frame(l1::kFrame);
        // Both objects began inactive, so unequal states mean exactly one was switched on.
        ASSERT_NE(a->activeSelf(), b->activeSelf());
        first += a->activeSelf();
    }
    // With 400 runs the count must lie strictly between 160 and 240. An even pick gives 200 on
    // average with a standard deviation of 10, so the limits leave four deviations on either side.
    EXPECT_GT(first, runs * 4 / 10);
    EXPECT_LT(first, runs * 6 / 10);
}

}  // namespace
