// The level's HUD at three window shapes and with either steering control: with everything a driver
// can see at once on screen (the driving HUD, the way to the next stop, the hold ring and its hint,
// speed and gear, the notices, the fare pop-ups, the tutorial, the start signal, the minimap and the
// driving controls), no two widgets overlap, each lies inside the window and nothing a driver presses
// sits in the house-ad banner's strip.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "guided_level.hpp"
#include "level/level_goals.hpp"
#include "level/parking_guidance.hpp"
#include "level/timer.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/text_atlas.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/pointer.hpp"
#include "platform/vehicle/camera_modes.hpp"
#include "platform/vehicle/minimap.hpp"
#include "platform/vehicle/touch_input.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "screens/ui_style.hpp"
#include "state/global_constant.hpp"
#include "support/click.hpp"
#include "support/layout_checks.hpp"
#include "world/bus_route.hpp"
#include "world/pickups.hpp"

namespace {

using Box = test_support::LayoutBox;

// Bars drawn behind the HUD's widgets on purpose.
bool background(const kb::GameObject& o) {
    return o.name() == "TopBar" || o.name() == "Keys";
}
// Layers whose parts are laid out one by one (a screen file's see-through top, as the HUD's, among
// them), and the pick-up flash, which plays over the street.
bool layer(const kb::GameObject& o) {
    if (o.getComponent<kb::ui::ScreenLayout>() && !o.getComponent<kb::Image>()) return true;
    return o.name() == "MobileControls" || o.name() == "ArrowButtons" || o.name() == "Keys";
}
bool flash(const kb::GameObject& o) {
    return o.name() == "GemsEffect" || o.name().ends_with("Icon");
}

std::string pathOf(const kb::GameObject& o) {
    std::string path = o.name();
    for (const kb::GameObject* p = o.parent(); p && p->parent(); p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

bool draws(const kb::GameObject& o) {
    const auto* image = o.getComponent<kb::Image>();
    const auto* text = o.getComponent<kb::Text>();
    if ((image && image->enabled() && image->color.a > 0.01f) || (text && !text->text.empty())) return true;
    for (const kb::GameObject* c : o.children())
        if (c->activeInHierarchy() && draws(*c)) return true;
    return false;
}

// A widget is a laid-out rectangle that draws and is not part of a larger one (layers aside).
std::vector<Box> widgets(const kb::Engine& engine, kb::Vec2 window, const kb::GameObject* mapFrame) {
    std::vector<Box> out;
    for (const auto& n : kb::render::layoutCanvases(engine, window)) {
        const kb::GameObject& o = *n.object;
        // Canvases themselves are the screen, not widgets on it.
        if (!o.parent() || o.getComponent<kb::Canvas>() || n.alpha <= 0.01f ||
            !o.getComponent<kb::RectTransform>())
            continue;
        if (layer(o) || background(o) || flash(o) || (&o != mapFrame && !draws(o))) continue;
        bool inner = false;
        for (const kb::GameObject* p = o.parent();
             p && p->parent() && !p->getComponent<kb::Canvas>() && !inner; p = p->parent())
            inner = p->getComponent<kb::RectTransform>() && !layer(*p);
        if (inner) continue;
        const auto c = kb::render::screenCorners(n);
        Box b{pathOf(o), c[0], c[0]};
        for (const auto& v : c) {
            b.min = glm::min(b.min, v);
            b.max = glm::max(b.max, v);
        }
        out.push_back(b);
    }
    return out;
}

// The banner stays for the whole run and covers the bottom strip: every button and control (pedals,
// wheel, arrows) on screen must lie above it. Its canvas scales like the HUD's.
void expectNothingToPressInTheBannerStrip(const kb::Engine& engine, kb::Vec2 window) {
    const float scale =
        std::min(window.x / content::ui::kCanvasSize.x, window.y / content::ui::kCanvasSize.y);
    const float stripTop = window.y - content::ui::kBannerStrip * scale;
    int pressable = 0;
    for (const auto& n : kb::render::layoutCanvases(engine, window)) {
        const kb::GameObject& o = *n.object;
        if (n.alpha <= 0.01f || (!o.getComponent<kb::Button>() && !o.getComponent<kb::PointerHandler>()))
            continue;
        ++pressable;
        for (const auto& c : kb::render::screenCorners(n))
            EXPECT_LE(c.y, stripTop + 0.5f)
                << pathOf(o) << " in the banner's strip at " << window.x << "x" << window.y;
    }
    EXPECT_GT(pressable, 0);
}

struct Shape {
    kb::Vec2 window;
    int controlType;            // 0 wheel, 1 arrow buttons
    kb::ui::Insets notch = {};  // the device's safe area, window pixels
    bool phone = true;          // a shape a finger plays on (the short desktop window is not)
};

// The window shape's safe area while a check lays the screens out.
class SafeArea {
  public:
    explicit SafeArea(kb::ui::Insets insets) : saved_(kb::ui::safeAreaInsets()) {
        kb::ui::setSafeAreaInsets(insets);
    }
    ~SafeArea() { kb::ui::setSafeAreaInsets(saved_); }

  private:
    kb::ui::Insets saved_;
};

// What a driver presses is a finger's size (44 px each way) and clear of the notch and the home bar.
void expectTouchSizedAndInTheSafeArea(const kb::Engine& engine, const Shape& shape) {
    const kb::Vec2 window = shape.window;
    const kb::Vec2 safeMin{shape.notch.left, shape.notch.top};
    const kb::Vec2 safeMax = window - kb::Vec2{shape.notch.right, shape.notch.bottom};
    for (const auto& n : kb::render::layoutCanvases(engine, window)) {
        const kb::GameObject& o = *n.object;
        if (n.alpha <= 0.01f || (!o.getComponent<kb::Button>() && !o.getComponent<kb::PointerHandler>()))
            continue;
        const auto c = kb::render::screenCorners(n);
        kb::Vec2 lo = c[0], hi = c[0];
        for (const auto& v : c) lo = glm::min(lo, v), hi = glm::max(hi, v);
        const std::string at = " at " + std::to_string(static_cast<int>(window.x)) + "x" +
                               std::to_string(static_cast<int>(window.y));
        EXPECT_GE(std::min(hi.x - lo.x, hi.y - lo.y), 44.0f - 0.5f)
            << pathOf(o) << " is " << hi.x - lo.x << "x" << hi.y - lo.y << " px" << at;
        EXPECT_TRUE(lo.x >= safeMin.x - 0.5f && lo.y >= safeMin.y - 0.5f && hi.x <= safeMax.x + 0.5f &&
                    hi.y <= safeMax.y + 0.5f)
            << pathOf(o) << " outside the safe area" << at;
    }
}

class HudLayout : public guidance_test::GuidedLevel, public ::testing::WithParamInterface<Shape> {
  protected:
    void showEverythingADriverCanSee() {
        store->setInt(kb::VehicleTouchInput::kControlTypeKey, GetParam().controlType);
        startShipped();
        ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
        runSeconds(6.0);  // the driving controls are in; the goals card has gone
        for (const char* name : {"InfoPanel", "UnlockBusInfo", "ToturialPanel", "HUD/SignalIndicator",
                                 "HUD/HoldRing", "HUD/StillHint", "HUD/Arrow", "HUD/StopDistance"})
            widget(name).setActive(true);
        widget("HUD/StopDistance").getComponent<kb::Text>()->text = "188 m";
        // A countdown stretch's clock, as its gantry starts it.
        timer* clock = content::buildCountdown(engine, level().canvas.required(), gm().failPanel.required(),
                                               widget("MobileControls"));
        clock->timeTxt->text = "09";
        kb::GameObject& tutorial = widget("ToturialPanel");
        tutorial.find("Page1")->setActive(true);  // the page with the Continue button
        for (int i = 0; i < static_cast<int>(gm().cashGameObjet.size()); ++i) {
            gm().cashGameObjet[static_cast<std::size_t>(i)]->setActive(true);
            gm().cashText[static_cast<std::size_t>(i)]->text = "240";
        }
    }
};

TEST_P(HudLayout, NoTwoWidgetsOverlapAndAllAreOnScreen) {
    showEverythingADriverCanSee();
    const SafeArea notch(GetParam().notch);
    const kb::Vec2 window = GetParam().window;
    const kb::GameObject* frame = level().minimap->frame.get();
    ASSERT_NE(frame, nullptr);
    const std::vector<Box> boxes = widgets(engine, window, frame);
    ASSERT_GT(boxes.size(), 20u);
    for (const char* must :
         {"HUD/Pause", "HUD/Reset", "HUD/RewindUp", "HUD/CameraView", "HUD/MapOff", "HUD/SpeedGauge",
          "HUD/HoldRing", "HUD/Arrow", "HUD/MapFrame", "InfoPanel", "ToturialPanel"})
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.name == must; }))
            << must;
    // The chosen steering shows in its place.
    const char* steering[] = {"MobileControls/SteeringWheel", "MobileControls/ArrowButtons/ArrowLeft",
                              "MobileControls/TiltHint"};
    const char* chosen = steering[GetParam().controlType];
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.name == chosen; }))
        << chosen;
    test_support::expectOnScreen(boxes, window);
    test_support::expectApart(boxes, window);
    expectNothingToPressInTheBannerStrip(engine, window);
    if (GetParam().phone) expectTouchSizedAndInTheSafeArea(engine, GetParam());
}

// At the start the cards come one at a time, each clear of the HUD: the tutorial's pages first (with
// the intro's skip button), then the goals card headed by the layout's name.
TEST_P(HudLayout, TheStartCardsComeOneAtATimeAndCoverNothing) {
    store->setInt(kb::VehicleTouchInput::kControlTypeKey, GetParam().controlType);
    startShipped();
    const SafeArea notch(GetParam().notch);
    const kb::Vec2 window = GetParam().window;
    auto cardsUp = [&] {
        int up = 0;
        for (const char* card : {"ToturialPanel", "GoalsCard"})
            if (const kb::GameObject* o = level().canvas->find(card); o && o->activeInHierarchy()) ++up;
        for (const kb::GameObject* o : engine.objects())
            if (o->name() == "LevelTitle" && o->activeInHierarchy()) ++up;
        return up;
    };
    auto showsApart = [&](std::initializer_list<const char*> musts) {
        const std::vector<Box> boxes = widgets(engine, window, level().minimap->frame.get());
        for (const char* must : musts)
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                return b.name.ends_with(must);
            })) << must;
        test_support::expectApart(boxes, window);
        expectNothingToPressInTheBannerStrip(engine, window);
    };
    auto runCounting = [&](double seconds) {
        for (double t = 0.0; t < seconds; t += l1::kFrame) {
            frame();
            ASSERT_LE(cardsUp(), 1) << "at " << t << " s";
        }
    };
    runCounting(1.0);
    ASSERT_TRUE(widget("ToturialPanel").activeSelf());
    showsApart({"ToturialPanel", "Skip"});
    runCounting(1.5);
    click("Continue");
    runCounting(6.0);
    EXPECT_EQ(level().canvas->find("ToturialPanel"), nullptr);
    ASSERT_TRUE(widget("GoalsCard").activeSelf());
    EXPECT_EQ(widget("GoalsCard/Title").getComponent<kb::Text>()->text, level().plan(gm().localLevel).name);
    showsApart({"GoalsCard"});
}

// The goals card never comes up over the street while the player drives: after the tutorial it waits
// until the bus stands, and a bus that drives off takes it away.
class StartCards : public guidance_test::GuidedLevel {};

TEST_F(StartCards, TheGoalsCardNeverShowsWhileTheBusDrives) {
    startShipped();
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    kb::GameObject& card = widget("GoalsCard");
    ASSERT_TRUE(widget("ToturialPanel").activeSelf());
    click("Continue");
    auto* vehicle = bus().getComponent<kb::Vehicle>();
    auto* body = bus().getComponent<kb::Rigidbody>();
    vehicle->setScriptedInput({.throttle = 0.5f});
    for (double t = 0.0; t < 10.0; t += l1::kFrame) {
        frame();
        ASSERT_FALSE(card.activeSelf() && glm::length(body->velocity()) > 0.5f) << "at " << t << " s";
    }
    EXPECT_EQ(level().canvas->find("ToturialPanel"), nullptr);
    EXPECT_GT(glm::length(body->velocity()), 2.0f) << "the bus drives on after the tutorial";
    EXPECT_FALSE(card.activeSelf());
    vehicle->setScriptedInput({.brake = 1.0f});
    EXPECT_TRUE(engine.runUntil([&] { return card.activeSelf(); }, 8.0, l1::kFrame));
    EXPECT_LT(glm::length(body->velocity()), 0.5f);
    // Shown, it goes as soon as the bus drives off.
    vehicle->setScriptedInput({.throttle = 0.5f});
    EXPECT_TRUE(engine.runUntil([&] { return !card.activeSelf(); }, 3.0, l1::kFrame));
}

// The tutorial's card at the start, in the chase view behind the standing bus, covers neither the bus
// nor the driving controls, at every window shape.
TEST_F(StartCards, TheTutorialCardCoversNeitherTheBusNorTheControls) {
    startShipped();
    ASSERT_TRUE(engine.runUntil([&] { return driving() && widget("MobileControls").activeSelf(); }, 15.0,
                                l1::kFrame));
    kb::GameObject& card = widget("ToturialPanel");
    ASSERT_TRUE(card.activeSelf());
    const content::BusVolumes body = content::measureBus(bus());
    const kb::Camera& camera = *level().mainCamera->getComponent<kb::Camera>();
    auto rectOf = [](const kb::render::UiNode& n) {
        const auto c = kb::render::screenCorners(n);
        Box b{"", c[0], c[0]};
        for (const auto& v : c) b.min = glm::min(b.min, v), b.max = glm::max(b.max, v);
        return b;
    };
    auto apart = [](const Box& a, const Box& b) {
        return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
    };
    for (const kb::Vec2 window : {kb::Vec2{540.0f, 960.0f}, kb::Vec2{1080.0f, 2400.0f},
                                  kb::Vec2{1536.0f, 2048.0f}, kb::Vec2{1280.0f, 720.0f}}) {
        const std::string at = " at " + std::to_string(static_cast<int>(window.x)) + "x" +
                               std::to_string(static_cast<int>(window.y));
        const auto nodes = kb::render::layoutCanvases(engine, window);
        const kb::render::UiNode* n = kb::render::nodeOf(nodes, &card);
        ASSERT_NE(n, nullptr);
        const Box c = rectOf(*n);
        int controls = 0;
        Box vehicle{"bus", kb::Vec2{1e9f}, kb::Vec2{-1e9f}};
        for (int k = 0; k < 8; ++k) {
            const kb::Vec3 corner = body.bodyCentre + body.bodySize * 0.5f *
                                                          kb::Vec3{k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f,
                                                                   k & 4 ? 1.0f : -1.0f};
            const auto p = camera.toScreen(bus().transformPoint(corner), window);
            ASSERT_TRUE(p.has_value());
            vehicle.min = glm::min(vehicle.min, *p), vehicle.max = glm::max(vehicle.max, *p);
        }
        EXPECT_TRUE(apart(c, vehicle)) << "the card covers the bus" << at;
        for (const char* control : {"SteeringWheel", "ArrowButtons/ArrowLeft", "ArrowButtons/ArrowRight",
                                    "btnHorn", "BrakePedal", "AcceleratorPedal"}) {
            const kb::render::UiNode* m = kb::render::nodeOf(nodes, widget("MobileControls").find(control));
            if (!m) continue;  // the arrows, with the wheel chosen
            EXPECT_TRUE(apart(c, rectOf(*m))) << "the card covers " << control << at;
            ++controls;
        }
        EXPECT_EQ(controls, 4) << at;
    }
}

// The fail panel's reasons wrap in their box under the title: every line of each fits in it.
class FailPanelText : public guidance_test::GuidedLevel {};

TEST_F(FailPanelText, EveryReasonFitsItsBox) {
    kb::render::TextAtlas atlas;
    if (!atlas.load()) GTEST_SKIP() << "no font at " << kb::render::kDefaultFont;
    startShipped();
    // The panel's file places its widgets once it is shown.
    kb::GameObject& fail = widget("FailPanel");
    fail.setActive(true);
    kb::render::layoutCanvases(engine, {540.0f, 960.0f});
    for (int i = 0; i < 3; ++i) {
        const kb::GameObject* reason = fail.find("Reason" + std::to_string(i));
        ASSERT_NE(reason, nullptr) << i;
        const auto* text = reason->getComponent<kb::Text>();
        const kb::Vec2 box = reason->getComponent<kb::RectTransform>()->size;
        const kb::render::FontFace* face = atlas.face(text->fontSize);
        ASSERT_NE(face, nullptr);
        int lines = 0;
        const kb::Vec2 used =
            kb::render::TextAtlas::measure(*face, text->text, text->fontSize, box.x, &lines);
        EXPECT_LE(used.x, box.x) << text->text;
        EXPECT_LE(used.y, box.y) << text->text << " takes " << lines << " lines";
    }
}

// The panels that end or pause a level draw over every card and the HUD, the tutorial included, at
// every window shape.
TEST_F(FailPanelText, ThePanelsDrawOverTheCardsAndTheHud) {
    startShipped();
    runSeconds(2.5);  // the tutorial's second page is up
    ASSERT_TRUE(widget("ToturialPanel").activeInHierarchy());
    for (const char* name : {"InfoPanel", "UnlockBusInfo", "GoalsCard"}) widget(name).setActive(true);
    for (const char* panelName : {"FailPanel", "TimeUpPanel", "CompletePanel", "PausePanel"}) {
        kb::GameObject& panel = widget(panelName);
        panel.setActive(true);
        for (const kb::Vec2 window : {kb::Vec2{540.0f, 960.0f}, kb::Vec2{1080.0f, 2400.0f}}) {
            const auto nodes = kb::render::layoutCanvases(engine, window);
            const kb::render::UiNode* over = kb::render::nodeOf(nodes, &panel);
            ASSERT_NE(over, nullptr) << panelName;
            for (const char* under :
                 {"HUD", "PickUpHud", "ToturialPanel", "InfoPanel", "UnlockBusInfo", "GoalsCard"}) {
                const kb::render::UiNode* n = kb::render::nodeOf(nodes, level().canvas->find(under));
                ASSERT_NE(n, nullptr) << under;
                EXPECT_LT(n, over) << under << " over " << panelName;
            }
        }
        panel.setActive(false);
    }
}

// The countdown sets no fail reason: when its time runs out the player reads that the time ran out,
// not the reason some earlier run failed for.
TEST_F(FailPanelText, TheCountdownsTimeOutSaysTheTimeRanOut) {
    startShipped();
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    GlobalConstant::failReason = 1;  // left by an earlier run
    kb::GameObject& canvas = level().canvas.required();
    const kb::Ref<timer> clock =
        content::buildCountdown(engine, canvas, widget("TimeUpPanel"), widget("MobileControls"));
    runSeconds(10.0);
    EXPECT_FALSE(clock);
    EXPECT_TRUE(widget("TimeUpPanel").activeSelf());
    EXPECT_EQ(widget("TimeUpPanel/Title").getComponent<kb::Text>()->text, "Time's up");
    EXPECT_FALSE(widget("FailPanel").activeSelf());
    // Drawn over the HUD and the clock's last "00", and its buttons work like the fail panel's.
    const auto nodes = kb::render::layoutCanvases(engine, {540.0f, 960.0f});
    const kb::render::UiNode* panelNode = kb::render::nodeOf(nodes, &widget("TimeUpPanel"));
    ASSERT_NE(panelNode, nullptr);
    for (const char* under : {"HUD", "HUD/TimeText", "ToturialPanel", "GoalsCard"})
        if (const kb::render::UiNode* n = kb::render::nodeOf(nodes, level().canvas->find(under))) {
            EXPECT_LT(n, panelNode) << under;
        }
    support::postClick(engine, *widget("TimeUpPanel/FailMenu").getComponent<kb::Button>());
    frame();
    EXPECT_TRUE(widget("LoadingPanel").activeSelf());
}

// A small phone, a short window, a tall phone, a tablet, a landscape window and a tall phone with a
// notch and a home bar, with either steering control, and with tilt (its hint in the wheel's place).
INSTANTIATE_TEST_SUITE_P(WindowShapes, HudLayout,
                         ::testing::Values(Shape{{540.0f, 960.0f}, 0}, Shape{{540.0f, 600.0f}, 0, {}, false},
                                           Shape{{1080.0f, 2400.0f}, 0}, Shape{{1536.0f, 2048.0f}, 0},
                                           Shape{{1280.0f, 720.0f}, 0},
                                           Shape{{1080.0f, 2400.0f}, 0, {0.0f, 130.0f, 0.0f, 70.0f}},
                                           Shape{{540.0f, 960.0f}, 1}, Shape{{540.0f, 600.0f}, 1, {}, false},
                                           Shape{{1080.0f, 2400.0f}, 1}, Shape{{1536.0f, 2048.0f}, 1},
                                           Shape{{1280.0f, 720.0f}, 1},
                                           Shape{{1080.0f, 2400.0f}, 1, {0.0f, 130.0f, 0.0f, 70.0f}},
                                           Shape{{540.0f, 960.0f}, 2}, Shape{{1280.0f, 720.0f}, 2},
                                           Shape{{1080.0f, 2400.0f}, 2, {0.0f, 130.0f, 0.0f, 70.0f}}));

}  // namespace

// The bay's lamps and the outline where the bus must stand, as the views project them while the bus
// comes in and stands in the first bay of every layout: on screen, and under no widget of the HUD.
// (The chase view looks ahead: once the bus stands in the bay its back lamp is behind the driving
// controls there; the top view is the one to park by.)
class BayOnScreen : public guidance_test::GuidedLevel,
                    public ::testing::WithParamInterface<std::tuple<int, kb::CameraView>> {};

TEST_P(BayOnScreen, NoLampNorOutlineIsHiddenByTheHud) {
    content::GameplayOptions options = content::shippedGameplayOptions(true);
    const auto [layoutIndex, view] = GetParam();
    options.afterBuild.push_back([layout = layoutIndex](content::GameplayBuild& b) {
        b.manager->IsTest = true;
        b.manager->testlevel = layout;
        b.manager->testVehicle = 0;
    });
    startLevel(std::move(options));
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    runSeconds(6.0);
    // What may show while parking: the hold ring and both hints, the way to the stop, the controls.
    for (const char* name :
         {"HUD/HoldRing", "HUD/StillHint", "HUD/ParkHint", "HUD/Arrow", "HUD/StopDistance"})
        widget(name).setActive(true);
    for (const char* name : {"InfoPanel", "UnlockBusInfo", "ToturialPanel", "GoalsCard"})
        if (kb::GameObject* o = level().canvas->find(name)) o->setActive(false);
    only<LevelGoals>().dismiss();
    const kb::Vec2 window{540.0f, 960.0f};
    ParkingManager& b = bay(1);
    auto& guidance = only<ParkingGuidance>();
    bus().getComponent<kb::Rigidbody>()->setKinematic(true);
    if (view == kb::CameraView::Overhead) click("CameraView");
    const bool top = view == kb::CameraView::Overhead;
    {
        for (float behind : {12.0f, 6.0f, 0.0f}) {
            if (!top && behind == 0.0f) continue;
            bus().setPositionAndRotation(b.gameObject().transformPoint({0.0f, 0.0f, -behind}),
                                         b.gameObject().rotation());
            runSeconds(2.0);
            for (const char* name : {"HUD/HoldRing", "HUD/StillHint", "HUD/ParkHint"})
                widget(name).setActive(true);
            frame();
            const std::vector<Box> boxes = widgets(engine, window, level().minimap->frame.get());
            const kb::Camera& camera = *level().mainCamera->getComponent<kb::Camera>();
            std::vector<std::pair<std::string, kb::Vec3>> marks;
            for (int k = 0; k < ParkingGuidance::kLamps; ++k)
                marks.emplace_back("lamp " + std::to_string(k),
                                   guidance.lamps[static_cast<std::size_t>(k)]->position());
            for (int k = 0; k < 4; ++k)
                marks.emplace_back("outline " + std::to_string(k),
                                   guidance.outline[static_cast<std::size_t>(k)]->position());
            for (const auto& [what, at] : marks) {
                const auto s = camera.toScreen(at, window);
                ASSERT_TRUE(s.has_value()) << what;
                const std::string where = what + (top ? " in the top view" : " in the chase view") + ", " +
                                          std::to_string(static_cast<int>(behind)) + " m short, at " +
                                          std::to_string(static_cast<int>(s->x)) + "," +
                                          std::to_string(static_cast<int>(s->y));
                EXPECT_TRUE(s->x > 0.0f && s->x < window.x && s->y > 0.0f && s->y < window.y) << where;
                for (const Box& box : boxes)
                    EXPECT_FALSE(s->x > box.min.x && s->x < box.max.x && s->y > box.min.y && s->y < box.max.y)
                        << where << " lies under " << box.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FirstBays, BayOnScreen,
                         ::testing::Combine(::testing::Range(0, 12),
                                            ::testing::Values(kb::CameraView::Chase,
                                                              kb::CameraView::Overhead)));

// Hints and notices never cover the vehicle: with every one of them up, in the chase and the top view,
// while the bus comes into the first bay and stands in it, at a small and a tall phone.
class HintsOffTheBus : public guidance_test::GuidedLevel,
                       public ::testing::WithParamInterface<std::tuple<int, kb::CameraView>> {};

TEST_P(HintsOffTheBus, NoHintCoversTheVehiclesBody) {
    content::GameplayOptions options = content::shippedGameplayOptions(true);
    const auto [layoutIndex, view] = GetParam();
    options.afterBuild.push_back([layout = layoutIndex](content::GameplayBuild& b) {
        b.manager->IsTest = true;
        b.manager->testlevel = layout;
        b.manager->testVehicle = 0;
    });
    startLevel(std::move(options));
    ASSERT_TRUE(engine.runUntil([&] { return driving(); }, 15.0, l1::kFrame));
    runSeconds(6.0);
    only<LevelGoals>().dismiss();
    if (view == kb::CameraView::Overhead) click("CameraView");
    ParkingManager& b = bay(1);
    bus().getComponent<kb::Rigidbody>()->setKinematic(true);
    const char* hints[] = {"HUD/ParkHint", "HUD/StillHint", "HUD/HoldRing", "InfoPanel", "UnlockBusInfo"};
    const content::BusVolumes body = content::measureBus(bus());
    int checked = 0;
    for (float behind : {12.0f, 6.0f, 0.0f})
        for (const kb::Vec2 window : {kb::Vec2{540.0f, 960.0f}, kb::Vec2{1080.0f, 2400.0f}}) {
            bus().setPositionAndRotation(b.gameObject().transformPoint({0.0f, 0.0f, -behind}),
                                         b.gameObject().rotation());
            kb::render::layoutCanvases(engine, window);
            runSeconds(1.0);
            // The bay's own hints may show after the hints were placed in a frame: hidden ones are
            // placed too, so the first frame they show is clear of the bus already.
            const char* bayHints[] = {"HUD/ParkHint", "HUD/StillHint", "HUD/HoldRing"};
            for (const char* name : bayHints) widget(name).setActive(false);
            frame();
            for (const char* name : bayHints) widget(name).setActive(true);
            const std::vector<kb::render::UiNode> firstFrame = kb::render::layoutCanvases(engine, window);
            for (const char* name : hints) widget(name).setActive(true);
            kb::render::layoutCanvases(engine, window);  // drawn once: the notices' files laid out
            frame();
            frame();
            const kb::Camera& camera = *level().mainCamera->getComponent<kb::Camera>();
            kb::Vec2 lo{1e9f}, hi{-1e9f};
            bool seen = true;
            for (int k = 0; k < 8; ++k) {
                const kb::Vec3 corner =
                    body.bodyCentre +
                    body.bodySize * 0.5f *
                        kb::Vec3{k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f};
                const auto at = camera.toScreen(bus().transformPoint(corner), window);
                if (!at) seen = false;
                if (at) lo = glm::min(lo, *at), hi = glm::max(hi, *at);
            }
            ASSERT_TRUE(seen);
            for (const char* name : bayHints) {
                const kb::render::UiNode* n = kb::render::nodeOf(firstFrame, &widget(name));
                if (!n) continue;
                const auto c = kb::render::screenCorners(*n);
                kb::Vec2 a = c[0], z = c[0];
                for (const auto& v : c) a = glm::min(a, v), z = glm::max(z, v);
                EXPECT_FALSE(a.x < hi.x && lo.x < z.x && a.y < hi.y && lo.y < z.y)
                    << name << " covers the bus on its first frame, " << behind << " m short, at " << window.x
                    << "x" << window.y;
            }
            const auto nodes = kb::render::layoutCanvases(engine, window);
            for (const char* name : hints) {
                // The guidance shows its hints as the bay's state asks (the ring once in, a hint while
                // short).
                const kb::render::UiNode* n = kb::render::nodeOf(nodes, &widget(name));
                if (!n) continue;
                const auto c = kb::render::screenCorners(*n);
                kb::Vec2 a = c[0], z = c[0];
                for (const auto& v : c) a = glm::min(a, v), z = glm::max(z, v);
                const bool covers = a.x < hi.x && lo.x < z.x && a.y < hi.y && lo.y < z.y;
                EXPECT_FALSE(covers) << name << " covers the bus, " << behind << " m short, at " << window.x
                                     << "x" << window.y
                                     << (view == kb::CameraView::Overhead ? " (top view)" : " (chase)");
                ++checked;
            }
        }
    EXPECT_GE(checked, 16);  // the notices at every step, the hint while short, the ring once in
}

INSTANTIATE_TEST_SUITE_P(FirstBays, HintsOffTheBus,
                         ::testing::Combine(::testing::Range(0, 3),
                                            ::testing::Values(kb::CameraView::Chase,
                                                              kb::CameraView::Overhead)));
