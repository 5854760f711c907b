// The shipped level's buttons after the level controller's object is gone: each press is one scene
// error naming its binding, and nothing crashes (the ASan build checks that nothing freed is touched).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.hpp"
#include "platform/ui/widgets.hpp"
#include "shipped_level.hpp"

namespace {

using content_test::ShippedLevelTest;

void activateChain(kb::GameObject& o) {
    for (kb::GameObject* x = &o; x; x = x->parent()) x->setActive(true);
}

TEST_F(ShippedLevelTest, PressesAfterTheControllerIsDestroyedAreOneSceneErrorEach) {
    startShippedLevel();
    engine.destroy(&gm().gameObject());
    frame();
    ASSERT_FALSE(level().manager);

    int pressed = 0;
    for (const auto& ref : level().buttons) {
        ASSERT_TRUE(ref);
        kb::Button& b = *ref;
        // Bound to the tutorial, the camera rig and the goals card, which stay.
        const std::string& name = b.gameObject().name();
        if (name == "Continue" || name == "CameraView" || name == "GoalsOk") continue;
        SCOPED_TRACE(b.gameObject().name());
        activateChain(b.gameObject());
        kb::LogCapture log;
        ASSERT_TRUE(b.click());
        ASSERT_EQ(log.count("Scene error"), 1);
        EXPECT_TRUE(log.contains(kb::LogLevel::Error, "'" + b.boundOperations().at(0) + "'"));
        ++pressed;
        frame();
    }
    EXPECT_GE(pressed, 10);
}

}  // namespace
