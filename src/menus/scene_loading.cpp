/*
 * Carries out timed scene changes and drives the screens shown around them. Loading waits in a
 * sequence, then keeps the handle of its asynchronous load in a, which the frame step polls to
 * move the bar and counter until the load is done. The lower-case loading only animates a number.
 * LoadingGame_Manager hides itself on play, on a link or on the back key, and a static flag keeps
 * it from staying up on later entries.
 */
#include "menus/scene_loading.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/device/device.hpp"
#include "rewards/adds_manager.hpp"

void LoadLevel::nextLevel() {
    engine().loadScene("Menu");
}

void LoadLevel::onStarted() {
    engine().time().setTimeScale(1.0f);
    invoke("nextLevel", Delay, [this] { nextLevel(); });
}

// ---------------------------------------------------------------- Loading

void Loading::LoadLevel(std::string level, float delay) {
    // Activated before the sequence starts, so the reset in onEnabled comes ahead of any progress.
    gameObject().setActive(true);
    startSequence("loadLevel", loadLevel(std::move(level), delay));
}

void Loading::LoadLevel(int level, float delay) {
    gameObject().setActive(true);
    startSequence("loadLevel", loadLevel(level, delay));
}

// The string is taken by value because the sequence outlives the call that starts it; a reference
// could dangle after the wait.
kb::Sequence Loading::loadLevel(std::string level, float delay) {
    co_await kb::waitSeconds(delay);
    a = engine().loadSceneAsync(level);
    if (AddsManager* ads = AddsManager::Instance()) ads->LoadingGame();
}

kb::Sequence Loading::loadLevel(int level, float delay) {
    co_await kb::waitSeconds(delay);
    if (AddsManager* ads = AddsManager::Instance()) ads->LoadingGame();
    a = engine().loadSceneAsync(level);
}

std::string Loading::percentText(float progress) {
    std::string s = kb::text::floatText(progress * 100.0f);
    // The text is cut, not rounded: "45.678" becomes "45.6", while a short "50" stays whole.
    if (s.size() > 4) s.resize(4);
    return s + " %";
}

void Loading::onEnabled() {
    if (kb::Image* bar = loadingBar.get()) bar->fillAmount = 0.0f;
    if (kb::Text* counter = LoadingCounter.get()) counter->text = "0 %";
}

void Loading::onFrame() {
    // Nothing is drawn during the initial delay, when no load exists yet.
    if (!a) return;
    const float progress = a->progress();
    if (kb::Image* bar = loadingBar.get()) bar->fillAmount = progress;
    if (kb::Text* counter = LoadingCounter.get()) counter->text = percentText(progress);
    if (a->isDone()) engine().destroy(&gameObject());
}

// ---------------------------------------------------------------- loading

void loading::onEnabled() {
    startSequence("loadingEnum", loadingEnum());
    timer = 0;
}

kb::Sequence loading::loadingEnum() {
    // Steps of 2 from 0 to 100 take 50 waits of 0.01 to 0.2 s, so the climb lasts roughly 0.5 to
    // 10 s.
    while (timer < 100) {
        co_await kb::waitSeconds(kb::Random::range(0.01f, 0.2f));
        timer += 2;
        loadingtext->text = kb::text::whole(timer) + "%";
    }
}

// ---------------------------------------------------------------- LoadingGame_Manager

void LoadingGame_Manager::onStarted() {
    // The flag is static and outlasts the scene: the first entry leaves the overlay up, later ones
    // hide it straight away.
    if (isDisplayed) btnPlayClick();
    isDisplayed = true;
}

void LoadingGame_Manager::onFrame() {
    if (kb::device().backKeyPressed()) btnPlayClick();
}

void LoadingGame_Manager::btnPlayClick() {
    hiddenOnFrame_ = engine().time().frameCount();
    gameObject().setActive(false);
}

void LoadingGame_Manager::OpenLink(std::string url) {
    kb::device().openUrl(url);
    btnPlayClick();
}
