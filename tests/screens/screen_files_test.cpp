// Every screen file reads clean and lays out at every window shape the game supports without a
// widget off screen or over another, a touch target under 44 px or a text that does not fit.
#include <gtest/gtest.h>

#include "platform/render/ui_check.hpp"
#include "screens/screen_list.hpp"

namespace {

// Checks screen layouts without a window: screens are laid out at given shapes and the checker
// returns its findings as text. The first test pairs every listed screen with every shape and
// reports each finding as a non-fatal failure, so one run lists them all. The second feeds the
// checker a deliberately broken panel and compares its findings word for word. Both stop at once
// if the text atlas does not load.
TEST(ScreenFiles, EveryScreenFitsEveryShape) {
    kb::render::TextAtlas atlas;
    ASSERT_TRUE(atlas.load());
    for (const kb::ui::ScreenDesc& desc : content::screens::all())
        for (const kb::render::UiShape& shape : kb::render::uiShapes())
            for (const std::string& problem : kb::render::checkScreen(desc, shape, atlas))
                ADD_FAILURE() << problem;
}

TEST(ScreenFiles, TheCheckFindsWhatAPlayerWouldSee) {
    kb::render::TextAtlas atlas;
    ASSERT_TRUE(atlas.load());
    kb::Engine e;
    kb::GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<kb::Canvas>();
    canvas->addComponent<kb::RectTransform>()->size = {540.0f, 960.0f};
    // Describes no real screen; the layout comes from the JSON text below. Edge is pushed 40 past
    // the right side, A and B share a 50x50 corner, and Group hangs 40 out of the left of Card.
    const kb::ui::ScreenDesc desc{"test", "Panel", {}, false, ""};
    const kb::ui::BuiltScreen s = kb::ui::buildScreenFromText(e, canvas, desc, "test.json", R"({"root": {
      "type": "box", "name": "Panel", "color": "card", "children": [
        {"type": "text", "name": "Long", "text": "A caption far too long for its box", "width": 100, "height": 30,
         "align": "top"},
        {"type": "box", "name": "A", "color": "light", "width": 100, "height": 100},
        {"type": "box", "name": "B", "color": "light", "width": 100, "height": 100, "offset": [50, 50]},
        {"type": "button", "name": "Edge", "text": "", "width": 100, "height": 60, "align": "topRight",
         "offset": [40, 0]},
        {"type": "box", "name": "Card", "color": "light", "width": 200, "height": 200, "align": "topLeft",
         "offset": [100, 300], "children": [
          {"type": "group", "name": "Group", "width": 100, "height": 100, "align": "bottomLeft", "offset": [-40, 0],
           "children": [{"type": "box", "name": "Inner", "color": "light"}]}]}]}})");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    // The last shape in the list must stay the 1080x2400 notch one, since the expected lines name
    // it.
    const kb::render::UiShape notch = kb::render::uiShapes().back();
    const std::vector<std::string> problems = kb::render::checkLaidOut(e, *s.top, notch, atlas);
    // Compared as a whole list, so an extra finding, a missing one or a different order fails too.
    const std::vector<std::string> expected = {
        "Panel/Long \"A caption far too long for its box\" does not fit its 100x30 box at 1080x2400 notch",
        "Panel/Edge is off screen at 1080x2400 notch",
        "Panel/Edge is outside the safe area at 1080x2400 notch",
        "Panel and Panel/Edge overlap at 1080x2400 notch",  // it sticks out of its panel
        "Panel/A and Panel/B overlap at 1080x2400 notch",
        "Panel/Card and Panel/Card/Group/Inner overlap at 1080x2400 notch",  // out of its card, in a group
    };
    EXPECT_EQ(problems, expected);
}

}  // namespace
