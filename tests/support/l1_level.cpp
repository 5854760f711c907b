/*
 * Resets shared state before each test, then loads the gameplay scene and drives it one frame at a
 * time, since clicks take effect only when a frame runs.
 */
#include "support/l1_level.hpp"

#include "support/click.hpp"

namespace l1 {

LevelTest::LevelTest() {
    kb::installPrefs(store);
    GlobalConstant::resetForTests();
    kb::Random::seed(11);
    UIFade::fadeIn = false;
    UIFade::fadeOut = false;
}

void LevelTest::startLevel(content::GameplayOptions options) {
    engine.scenes().add("Menu", [](kb::Engine& e) { e.createObject("MenuRoot"); });
    content::registerGameplayScene(engine, std::move(options));
    engine.loadScene(content::kGameplayScene);
    frame();
}

void LevelTest::click(const std::string& name) {
    kb::Button* b = level().button(name);
    ASSERT_NE(b, nullptr) << name;
    support::postClick(engine, *b);
    frame();
}

// Throws for an unknown name, so a test stops there instead of using a null panel.
kb::GameObject& LevelTest::panel(const char* name) const {
    kb::GameObject* o = level().canvas->find(name);
    if (!o) throw kb::MissingReference(name);
    return *o;
}

}  // namespace l1
