/*
 * Runs deferred builders once and looks up what a scene build made; lookups return null or a
 * fallback, except gameplayBuild, which throws.
 */
#include "world/gameplay_build.hpp"

#include "platform/core/scene.hpp"

namespace content {

void BuildOnStart::onStarted() {
    if (built_ || !build) return;
    // Set before the call, so a repeated start cannot build twice.
    built_ = true;
    build(gameObject());
}

const LevelPlan& GameplayBuild::plan(int layout) const {
    // Static because a reference to it is returned; plan(-1) or an index past the end gets it.
    static const LevelPlan kBuiltIn = builtInPlan();
    if (layout < 0 || static_cast<std::size_t>(layout) >= plans.size()) return kBuiltIn;
    return plans[static_cast<std::size_t>(layout)];
}

kb::Button* GameplayBuild::button(const std::string& name) const {
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

const GameplayBuild* findGameplayBuild(const kb::Engine& engine) {
    const GameplayScene* scene = engine.findObjectOfType<GameplayScene>();
    return scene ? &scene->build : nullptr;
}

const GameplayBuild& gameplayBuild(const kb::Engine& engine) {
    const GameplayBuild* b = findGameplayBuild(engine);
    if (!b) throw kb::MissingReference("GameplayScene");
    return *b;
}

}  // namespace content
