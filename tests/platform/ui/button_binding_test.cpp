// A button bound to a component's operation holds a weak handle: once the target is gone a press is
// one scene error naming the binding, and nothing is called.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/widgets.hpp"

namespace {

class Target final : public kb::Component {
  public:
    void press() { ++presses; }
    int presses = 0;
};

TEST(ButtonBinding, PressReachesTheTargetWhileItLivesThenLogsOneErrorPerPress) {
    kb::Engine e;
    auto* target = e.createObject("Controller")->addComponent<Target>();
    auto* button = e.createObject("Pause")->addComponent<kb::Button>();
    button->addListener("gamePause", target, &Target::press);
    int unbound = 0;
    button->addListener("count", [&unbound] { ++unbound; });

    EXPECT_TRUE(button->click());
    EXPECT_EQ(target->presses, 1);

    e.destroy(&target->gameObject());
    e.frame(1.0 / 64);
    kb::LogCapture log;
    EXPECT_TRUE(button->click());
    EXPECT_TRUE(button->click());
    EXPECT_EQ(log.count("Scene error: button 'Pause' is bound to 'gamePause' of a destroyed object"), 2);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(unbound, 3);  // the other listener still runs
}

}  // namespace
