// A level scene's load does its geometry ahead: the streets of its layouts are laid out by a
// background step while the old scene plays on, and the picked layout's start makes its street from
// that layout without working it out again. A synchronous load lays out only the picked street, the
// same one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "level/small_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/render_model.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/store/prefs.hpp"
#include "scenes/scenes.hpp"
#include "state/global_constant.hpp"
#include "world/street_layout.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

using Piece = std::tuple<std::string, kb::Vec3, kb::Vec3>;

void collect(const kb::GameObject& o, std::vector<Piece>& out) {
    const auto* mesh = o.getComponent<kb::MeshRenderer>();
    out.emplace_back(o.name(), o.position(), mesh ? mesh->size : kb::Vec3{0.0f});
    for (const kb::GameObject* child : o.children()) collect(*child, out);
}

// Every part of the streets made so far: name, world position and drawn size.
std::vector<Piece> streets(const kb::Engine& engine) {
    std::vector<Piece> out;
    for (const kb::GameObject* o : engine.objects())
        if (o->name() == "Street") collect(*o, out);
    return out;
}

class LevelLoad : public ::testing::Test {
  protected:
    LevelLoad() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        GlobalConstant::resetForTests();
        kb::Random::seed(5);
        UIFade::fadeIn = false;
        UIFade::fadeOut = false;
        content::SceneSettings settings;
        settings.layout = 3;
        content::registerScenes(engine, settings);
        engine.scenes().add("Start", [](kb::Engine&) {});
        engine.setAsyncLoadFrames(1);
        engine.loadScene("Start");
        engine.frame(kFrame);
    }
    ~LevelLoad() override { kb::installPrefs(nullptr); }
    kb::Engine engine;
};

TEST_F(LevelLoad, TheStreetsAreLaidOutAheadAndThePickedLayoutMakesItsStreetFromThem) {
    const int before = content::streetLayoutsMade();
    auto load = engine.loadSceneAsync("gameplay");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->taskNames(), (std::vector<std::string>{"level files", "level scene", "street layouts"}));
    std::vector<float> progress;
    while (engine.activeSceneName() != "gameplay") {
        engine.frame(kFrame);
        progress.push_back(load->progress());
        ASSERT_LT(progress.size(), 20u);
    }
    // The bar climbs with the steps done, then fills at the switch.
    ASSERT_GE(progress.size(), 4u);
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_GT(progress[progress.size() - 2], progress.front());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(content::streetLayoutsMade() - before, 12) << "one street per layout, all in the load";

    engine.runFrames(3, kFrame);
    const std::vector<Piece> async = streets(engine);
    ASSERT_GT(async.size(), 100u) << "the picked layout's street was made";
    EXPECT_EQ(content::streetLayoutsMade() - before, 12) << "the layout's start laid out no street again";

    // The same scene loaded at once: the steps run just before the build, but not the streets of
    // every layout; only the picked one is laid out, when it starts, and it is the same street.
    engine.loadScene("Start");
    engine.frame(kFrame);
    kb::Random::seed(5);
    engine.loadScene("gameplay");
    engine.runFrames(4, kFrame);
    EXPECT_EQ(streets(engine), async);
    EXPECT_EQ(content::streetLayoutsMade() - before, 13);
}

}  // namespace
