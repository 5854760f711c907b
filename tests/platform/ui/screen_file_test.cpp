// Screens from files: the widgets come out by name in the file's order, whatever containers place them;
// a broken file names the file, line, column, JSON path and what is wrong, and a plain screen with every
// widget the game binds takes its place; the theme file is read the same way.
#include "platform/ui/screen_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/assets_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/theme.hpp"

namespace {

using Need = kb::ui::WidgetNeed;

// Each need gives a name, a kind and the text used on the plain screen. The flag after the list
// makes that screen start hidden.
const kb::ui::ScreenDesc kDesc{
    "test", "Panel", {{"Title", Need::Kind::Text, "Paused"}, {"Go", Need::Kind::Button, "Go"}}, true, ""};

// The column and the row have no names and hold widgets at different depths, so the test can tell
// the order in the file from the nesting.
constexpr const char* kScreen =
    R"({"root": {"type": "box", "name": "Panel", "color": "card", "active": false, "fadeIn": 0.2,
  "children": [
    {"type": "column", "spacing": 10, "children": [
      {"type": "text", "name": "Title", "text": "Paused", "style": "title", "height": 60},
      {"type": "row", "height": 60, "children": [
        {"type": "box", "name": "Badge", "radius": "card", "width": 40},
        {"type": "button", "name": "Go", "text": "Go", "style": "accent", "width": "2*"},
        {"type": "image", "name": "Icon", "sprite": "icons/go", "width": "25%"}]}]}]}})";

// Lists direct children only, so a widget left inside a container object would be missing from the
// result.
std::vector<std::string> names(const kb::GameObject& o) {
    std::vector<std::string> out;
    for (const kb::GameObject* c : o.children()) out.push_back(c->name());
    return out;
}

TEST(ScreenFile, WidgetsAreBuiltByNameInFileOrderWithTheThemesLook) {
    kb::Engine e;
    kb::GameObject* canvas = e.createObject("Canvas");
    const kb::ui::BuiltScreen s = kb::ui::buildScreenFromText(e, canvas, kDesc, "test.json", kScreen);
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    EXPECT_FALSE(s.plain);
    EXPECT_EQ(s.top->parent(), canvas);
    EXPECT_FALSE(s.top->activeSelf());
    // Containers are see-through: every widget is the panel's child.
    EXPECT_EQ(names(*s.top), (std::vector<std::string>{"Title", "Badge", "Go", "Icon"}));
    ASSERT_NE(s.button("Go"), nullptr);
    // A button's caption is a child object of its own, named Label, and is reached by path.
    EXPECT_EQ(s.find("Go/Label")->getComponent<kb::Text>()->text, "Go");
    EXPECT_EQ(s.find("Go")->getComponent<kb::Image>()->color, *kb::ui::theme().color("accent"));
    EXPECT_EQ(s.text("Title")->fontSize, 40.0f);
    ASSERT_NE(s.top->getComponent<kb::FadeIn>(), nullptr);
    EXPECT_EQ(s.top->getComponent<kb::FadeIn>()->seconds, 0.2f);
    // The fade belongs to the widget that asks for it and is not passed on to its children.
    EXPECT_EQ(s.find("Go")->getComponent<kb::FadeIn>(), nullptr);
    // Corners: a button's from its style, a box's from the radius it names.
    EXPECT_EQ(s.find("Go")->getComponent<kb::Image>()->cornerRadius,
              kb::ui::theme().buttons.at("accent").radius);
    EXPECT_EQ(s.find("Badge")->getComponent<kb::Image>()->cornerRadius, kb::ui::theme().radii.at("card"));
    EXPECT_EQ(s.find("Icon")->getComponent<kb::Image>()->sprite->name, "icons/go");
}

// Feeds one broken document after another to the builder. Each must yield the expected message and
// still leave a screen the game can use.
TEST(ScreenFile, ABrokenFileSaysWhereAndWhatAndAPlainScreenStillWorks) {
    struct Case {
        // The error is a substring that may turn up in any of the reported errors, so it need not
        // be the first.
        std::string doc;
        std::string error;
    };
    // These pieces keep the columns easy to work out: head is 55 characters and title 35, so a
    // second child begins at column 91. The value of its "type" comes 9 characters later, at
    // column 100, as the slider case expects.
    const std::string head = R"({"root": {"type": "box", "name": "Panel", "children": [)";
    const std::string title = R"({"type": "text", "name": "Title"}, )";
    const std::string go = R"({"type": "button", "name": "Go"})";
    // Positions point at the offending value, even for an unknown field: the value of "wdith"
    // begins 42 characters into the second child, at column 133. The case with two 'Go' widgets
    // puts one inside a row, which shows that containers do not keep names apart.
    const std::vector<Case> cases = {
        {"{", "bad.json:1:2: /: not valid JSON"},
        {R"({"root": {"type": "row"}})", "bad.json:1:10: /root: the top of a screen must be a widget"},
        {head + title + R"({"type": "slider", "name": "Go"}]}})",
         "bad.json:1:100: /root/children/1/type: unknown type"},
        {head + title + R"({"type": "button", "name": "Go", "width": "wide"}]}})",
         "bad.json:1:133: /root/children/1/width: must be units"},
        {head + title + R"({"type": "button", "name": "Go", "color": "pink"}]}})",
         "bad.json:1:133: /root/children/1/color: no colour named 'pink'"},
        {head + title + R"({"type": "button", "name": "Go", "wdith": 3}]}})",
         "bad.json:1:133: /root/children/1/wdith: unknown field"},
        {head + title + R"({"type": "button", "name": "Go", "radius": "huge"}]}})",
         "bad.json:1:134: /root/children/1/radius: no radius named 'huge' in the theme"},
        {head + title + R"({"type": "button", "name": "Go", "radius": -4}]}})",
         "/root/children/1/radius: must be a radius of the theme or a number of units from 0 to 200"},
        {head + R"({"type": "text", "name": "Title", "radius": 4}, )" + go + "]}}",
         "/root/children/0/radius: only boxes, images and buttons have rounded corners"},
        {head + title + R"({"type": "text", "name": "Go"}]}})", "the widget 'Go' is of the wrong type"},
        {head + title + R"({"type": "row", "children": [)" + go + "]}, " + go + "]}}",
         "two widgets named 'Go'"},
        {head + go + "]}}", "bad.json:1:10: /root: has no widget 'Title', which the game binds"},
    };
    for (const Case& c : cases) {
        kb::Engine e;
        kb::LogCapture log;
        const kb::ui::BuiltScreen s =
            kb::ui::buildScreenFromText(e, e.createObject("Canvas"), kDesc, "bad.json", c.doc);
        // Stops here if there are no errors, because the failure message below reads the first
        // one.
        ASSERT_FALSE(s.errors.empty()) << c.doc;
        bool found = false;
        for (const std::string& err : s.errors) found = found || err.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.doc << "\n first error: " << s.errors.front();
        EXPECT_TRUE(s.plain);
        EXPECT_GT(log.count("cannot be used; a plain screen is shown"), 0);
        // The plain screen has what the game binds, hidden as the real one starts.
        EXPECT_EQ(s.top->name(), "Panel");
        EXPECT_FALSE(s.top->activeSelf());
        // This text comes from kDesc, not from the document: several of the broken files give
        // Title no text at all.
        EXPECT_EQ(s.text("Title")->text, "Paused");
        ASSERT_NE(s.button("Go"), nullptr);
        int presses = 0;
        s.button("Go")->addListener("go", [&presses] { ++presses; });
        // The panel starts hidden, so it is shown before the press. The press must reach a
        // listener added to the plain button just as on a real one.
        s.top->setActive(true);
        EXPECT_TRUE(s.button("Go")->click());
        EXPECT_EQ(presses, 1);
    }
}

// A broken HUD's plain screen must not black out the game under it nor take its presses: a screen up
// from the start is see-through, a panel shown later keeps its backdrop.
TEST(ScreenFile, APlainScreenUpFromTheStartIsSeeThrough) {
    for (const bool hidden : {false, true}) {
        kb::ui::ScreenDesc desc{"hud", "HUD", {{"Pause", Need::Kind::Button, "II"}}, hidden, ""};
        kb::Engine e;
        kb::LogCapture log;
        // The text is valid JSON, but its root is a number and not a widget, so both rounds end
        // with the plain screen.
        const kb::ui::BuiltScreen s =
            kb::ui::buildScreenFromText(e, e.createObject("Canvas"), desc, "hud.json", "{\"root\": 1}");
        ASSERT_TRUE(s.plain);
        const auto* face = s.top->getComponent<kb::Image>();
        ASSERT_NE(face, nullptr);
        // Compares two conditions: the alpha must be zero when the screen is up from the start,
        // and must not be zero when it starts hidden.
        EXPECT_EQ(face->color.a == 0.0f, !hidden) << face->color.a;
        EXPECT_NE(s.button("Pause"), nullptr);
    }
}

// Runs the same steps on a good document and on a cut one, because code that fills a list from a
// template must also work when the plain screen stands in.
TEST(ScreenFile, TemplatesAreCopiedIntoTheirSlotsAndLaidOutWithTheScreen) {
    kb::ui::ScreenDesc desc{"test", "Panel", {}, false, ""};
    // Paths begin with the template's own top, so "Card/Name" is the Name widget inside a copy of
    // Card.
    desc.templates = {{"Card", {{"Card", Need::Kind::Button, ""}, {"Card/Name", Need::Kind::Text, ""}}}};
    constexpr const char* kDoc = R"({"root": {"type": "box", "name": "Panel", "color": "card", "children": [
      {"type": "row", "slot": "Cards", "spacing": 20, "width": 320, "height": 100}]},
      "templates": {"Card": {"type": "button", "name": "Card", "width": 100,
                             "children": [{"type": "text", "name": "Name", "height": 30, "align": "top"}]}}})";
    for (const bool broken : {false, true}) {
        kb::Engine e;
        kb::LogCapture log;
        // The first 40 characters end in the middle of the root object, which is no longer valid
        // JSON, so the templates have to come from desc alone.
        const std::string doc = broken ? std::string(kDoc).substr(0, 40) : kDoc;
        const kb::ui::BuiltScreen s =
            kb::ui::buildScreenFromText(e, e.createObject("Canvas"), desc, "t.json", doc);
        ASSERT_EQ(s.plain, broken);
        std::vector<kb::GameObject*> cards;
        for (int i = 0; i < 3; ++i) {
            // One call returns the top objects of one copy. This template has a single top, hence
            // a list of one.
            const auto made = s.instantiate("Card", *s.top, "Cards");
            ASSERT_EQ(made.size(), 1u);
            // Gives each copy a distinct name that keeps the prefix the layout check below filters
            // by.
            made.front()->setName("Card" + std::to_string(i));
            cards.push_back(made.front());
        }
        // Copies hang under the screen's widget, each with the parts the game binds.
        for (kb::GameObject* c : cards) {
            // The slot is a row, which makes no object of its own, so the panel becomes the
            // parent.
            EXPECT_EQ(c->parent(), s.top);
            EXPECT_NE(c->getComponent<kb::Button>(), nullptr);
            EXPECT_NE(c->find("Name")->getComponent<kb::Text>(), nullptr);
        }
        // An unknown template gives an empty list and one log line, on the real screen and on the
        // plain one.
        EXPECT_TRUE(s.instantiate("Nope", *s.top, "Cards").empty());
        EXPECT_EQ(log.count("has no template 'Nope'"), 1);
        // The plain screen has no row from the file, so the positions below apply to the good
        // document only.
        if (broken) continue;
        // The row shares its width between the copies: 100 each, 20 apart, centred.
        const auto placed = kb::ui::layoutRects(s.top->getComponent<kb::ui::ScreenLayout>()->root,
                                                {{540, 960}, 1.0f, {}, 44.0f});
        std::vector<float> xs;
        for (const auto& p : placed)
            if (p.object->name().starts_with("Card")) xs.push_back(p.rect.min.x);
        // The row is 320 wide and centred in 540, so it begins at (540 - 320) / 2 = 110. Each copy
        // starts 100 + 20 after the one before. Together they need 340, so they start at the row's
        // left edge and the last one ends at 450, beyond the row's 430.
        EXPECT_EQ(xs, (std::vector<float>{110, 230, 350}));
    }
}

// Ties the shipped theme file to the test: changing the accent colour in one place only, or the
// light button's radius, fails here.
TEST(Theme, TheShippedThemeReadsCleanAndABrokenOneFallsBackWhole) {
    const kb::ui::ThemeRead shipped = kb::ui::readTheme((kb::assetsDir() / "ui" / "theme.json").string());
    ASSERT_TRUE(shipped.errors.empty()) << shipped.errors.front();
    EXPECT_EQ(shipped.theme.button("accent")->normal, *shipped.theme.color("accent"));
    EXPECT_EQ(shipped.theme.button("light")->radius, 10.0f);

    // The name is only a label for the messages, as the text is passed in directly. The colour
    // 'accent' is valid, while 'ink' is not a hex colour and 'huge' has no entry because there are
    // no radii.
    const kb::ui::ThemeRead bad = kb::ui::parseTheme(
        "theme.json",
        R"({"colors": {"accent": "#ff0000", "ink": "black"}, "buttons": {"x": {"radius": "huge"}}})");
    // Two errors show that reading goes on after the first mistake, so one run reports both.
    ASSERT_EQ(bad.errors.size(), 2u);
    EXPECT_EQ(bad.errors[0], "theme.json:1:41: /colors/ink: must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    EXPECT_EQ(bad.errors[1], "theme.json:1:79: /buttons/x/radius: no radius named 'huge' in /radii");
    // Nothing of a refused file is used, not even its good parts.
    EXPECT_EQ(*bad.theme.color("accent"), *kb::ui::builtInTheme().color("accent"));
}

}  // namespace
