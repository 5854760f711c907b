// The main menu's panel switcher row by row, its cash display, and the prompt buttons.
#include "menus/main_menu.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "menus/recording_ads.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/recording_device.hpp"
#include "platform/media/audio.hpp"
#include "platform/store/memory_prefs.hpp"

namespace {

// The nine objects the switcher turns on and off, in the order of its fields.
const char* const kPanels[] = {"firstMenu",  "garagePanelBus", "settingPannel", "storePanel", "rateUSPanel",
                               "quitPannel", "BGCamera",       "busSelection",  "dragCamera"};

// Builds a bare engine with one object carrying Main_menu and MainMenuButton, plain named objects
// for their panels, and a sound object whose audio source keeps a history of clicks. The tests
// call the operations directly and read the outcome from the objects' active flags, that history
// and the recording device. No advertising manager exists until a test calls addAds, so behaviour
// with and without one can be compared. Prefs and device are installed globally, before any object
// is created, and uninstalled in the destructor.
class MainMenuTest : public ::testing::Test {
  protected:
    MainMenuTest() {
        kb::installPrefs(std::make_shared<kb::MemoryPrefs>());
        kb::installDevice(device);
        kb::GameObject* soundObject = engine.createObject("SoundManager");
        clicks = soundObject->addComponent<kb::AudioSource>();
        auto* sound = soundObject->addComponent<SoundManager>();
        sound->btnSoundClip = kb::makeClip("click", 0.01);
        for (auto* music : {&sound->MusicBG1, &sound->MusicBG2}) {
            *music = engine.createObject("Music", soundObject);
            (*music)->setActive(false);
        }
        kb::GameObject* o = engine.createObject("MainMenu");
        menu = o->addComponent<Main_menu>();
        prompts = o->addComponent<MainMenuButton>();
        // Same order as kPanels: the loop below pairs the two lists by index, so a new panel goes
        // into both at the same place and the count of 9 rises with them.
        kb::Ref<kb::GameObject>* fields[] = {&menu->firstMenu,  &menu->garagePanelBus, &menu->settingPannel,
                                             &menu->storePanel, &menu->rateUSPanel,    &menu->quitPannel,
                                             &menu->BGCamera,   &menu->busSelection,   &menu->dragCamera};
        for (int i = 0; i < 9; ++i) *fields[i] = panels[kPanels[i]] = engine.createObject(kPanels[i]);
        for (const char* name :
             {"popupMoreGame", "popupPrivcyPolicy", "popupFacebook", "popupFreeCash", "popupExit"}) {
            popups[name] = engine.createObject(name);
            // Popups start closed, so one found open was opened by the operation under test.
            popups[name]->setActive(false);
        }
        prompts->popupMoreGame = popups["popupMoreGame"];
        prompts->popupPrivcyPolicy = popups["popupPrivcyPolicy"];
        prompts->popupFacebook = popups["popupFacebook"];
        prompts->popupFreeCash = popups["popupFreeCash"];
        prompts->popupExit = popups["popupExit"];
        menu->cash_text = engine.createObject("Cash")->addComponent<kb::Text>();
        // The tests read the menu straight after construction, the cash text included, so its
        // start-up has to be finished by the end of this frame.
        engine.frame(1.0 / 64.0);
    }
    // This body runs before the members are destroyed, so the engine still exists while the device
    // and prefs are uninstalled.
    ~MainMenuTest() override {
        kb::installDevice(nullptr);
        kb::installPrefs(nullptr);
    }

    void setAll(bool on) {
        for (auto& [name, o] : panels) o->setActive(on);
    }
    // A running total for the whole test: the row test compares it before and after a call, while
    // the prompt test expects it to stay at zero.
    std::size_t clickCount() const { return clicks->history().size(); }

    // Runs a frame after creating the manager so that it is in place before the test's first call.
    // The reference is valid as long as the fixture, which owns the object.
    menus_test::RecordingAds& addAds() {
        ads = std::make_unique<menus_test::RecordingAds>(engine);
        engine.frame(1.0 / 64.0);
        return *ads;
    }

    std::shared_ptr<kb::RecordingDevice> device = std::make_shared<kb::RecordingDevice>();
    kb::Engine engine;
    // Declared after engine and so destroyed before it, because it is built on that engine.
    std::unique_ptr<menus_test::RecordingAds> ads;
    Main_menu* menu = nullptr;
    MainMenuButton* prompts = nullptr;
    kb::AudioSource* clicks = nullptr;
    std::map<std::string, kb::GameObject*> panels;
    std::map<std::string, kb::GameObject*> popups;
};

// A row lists only the panels its name changes; a panel it leaves out must keep its starting
// state. Two starts are needed because setting a panel to the state it already has is invisible:
// for btnStore, hiding firstMenu shows only from all on, and opening storePanel only from all off.
TEST_F(MainMenuTest, EachRowSwitchesOnlyThePanelsItNamesAndClicksWhereMarked) {
    struct Row {
        const char* name;
        std::map<std::string, bool> sets;
        bool click;
    };
    const Row rows[] = {
        {"btnStore", {{"firstMenu", false}, {"storePanel", true}}, true},
        {"btnSetting", {{"settingPannel", true}}, true},
        {"btnBusSelection",
         {{"firstMenu", false}, {"busSelection", true}, {"BGCamera", false}, {"dragCamera", true}},
         true},
        {"btnBusSelectionBack", {{"firstMenu", true}, {"busSelection", false}}, true},
        {"btnlevelBusBack",
         {{"BGCamera", true}, {"dragCamera", false}, {"firstMenu", true}, {"busSelection", false}},
         true},
        {"btnGarageBus",
         {{"firstMenu", false}, {"BGCamera", false}, {"dragCamera", true}, {"garagePanelBus", true}},
         true},
        {"btnGarageBusBack",
         {{"firstMenu", true}, {"BGCamera", true}, {"dragCamera", false}, {"garagePanelBus", false}},
         true},
        {"btnRateUs", {{"rateUSPanel", true}}, true},
        {"btnRateUsBack", {{"firstMenu", true}, {"rateUSPanel", false}}, true},
        {"btnUpdateCash", {}, false},
        {"btnQuit", {{"quitPannel", true}}, false},
        {"btnQuitYes", {}, false},
        {"btnMoreGames", {}, false},
        // Names are compared exactly: other names, and other cases of a real one, do nothing.
        {"btnUnknown", {}, false},
        {"btnstore", {}, false},
        {"BtnSetting", {}, false},
        {"", {}, false},
    };
    for (const Row& row : rows) {
        // From all on and from all off, so a step that is missing or one too many both show.
        for (bool start : {true, false}) {
            setAll(start);
            const std::size_t before = clickCount();
            menu->BtnClick(row.name);
            for (const auto& [name, o] : panels) {
                const auto it = row.sets.find(name);
                // For btnSetting from all off, settingPannel is expected on from the row and the
                // other eight stay off, as they started.
                const bool expected = it == row.sets.end() ? start : it->second;
                EXPECT_EQ(o->activeSelf(), expected) << row.name << ": " << name << " from " << start;
            }
            EXPECT_EQ(clickCount() - before, row.click ? 1u : 0u) << row.name;
            // Guarded because back() on an empty history would be undefined behaviour.
            if (row.click) {
                EXPECT_EQ(clicks->history().back().clip, "click");
            }
        }
    }
    // Without an advertising manager: no link, no quit beyond the one asked for.
    EXPECT_TRUE(device->openedUrls().empty());
    // One quit for btnQuitYes from each of the two starting states; btnQuit only opens its panel
    // and adds none.
    EXPECT_EQ(device->quitCount(), 2);
}

TEST_F(MainMenuTest, QuitAndMoreGamesUseTheAdvertisingManagerWhenThereIsOne) {
    menus_test::RecordingAds& a = addAds();
    a.setContext(
        [this] { return std::string(panels["quitPannel"]->activeSelf() ? "after panel" : "before"); });
    menu->BtnClick("btnQuit");
    // The context is evaluated when the manager records a call, so "1 opened" shows that the link
    // had already reached the device when the placement was shown.
    a.setContext([this] { return std::to_string(device->openedUrls().size()) + " opened"; });
    menu->BtnClick("btnMoreGames");
    EXPECT_EQ(a.calls(), (std::vector<std::string>{"shown after panel", "shown 1 opened"}));
    EXPECT_EQ(device->openedUrls(), std::vector<std::string>{"https://example.com/more"});

    // Called directly, these two open one link each, which with the one from btnMoreGames makes
    // three.
    menu->moreGame();
    menu->PRIVACYpOLICY();
    EXPECT_EQ(device->openedUrls().back(), "https://example.com/privacy");
    EXPECT_EQ(device->openedUrls().size(), 3u);
}

// The same two calls open links in the test above; here addAds is not called, and nothing may
// reach the device.
TEST_F(MainMenuTest, WithoutAManagerTheLinkOperationsDoNothing) {
    menu->moreGame();
    menu->PRIVACYpOLICY();
    EXPECT_TRUE(device->openedUrls().empty());
}

TEST_F(MainMenuTest, CashShowsTheBalanceAndFollowsEverySetCash) {
    // The store is new and empty, so this is the starting balance.
    EXPECT_EQ(menu->cash_text->text, "2500");
    EXPECT_EQ(Main_menu::instance.get(), menu);
    GameData::Instance().setCash(1234);
    // No frame runs between setCash and this check, so the text has to change within the call
    // itself. The addCash below must take the same route: 1234 + 66 = 1300.
    EXPECT_EQ(menu->cash_text->text, "1234");
    GameData::Instance().addCash(66);
    EXPECT_EQ(menu->cash_text->text, "1300");

    // Once the menu is gone, a new balance is stored and nothing shows it.
    engine.destroy(&menu->gameObject());
    engine.frame(1.0 / 64.0);
    // The static instance has to turn false by itself once its object is destroyed, otherwise the
    // next setCash would reach for a text that no longer exists.
    EXPECT_FALSE(Main_menu::instance);
    GameData::Instance().setCash(7);
    EXPECT_EQ(GameData::Instance().getCash(), 7);
}

// Each case names the operation, the one popup it opens and whether it also shows an ad placement.
TEST_F(MainMenuTest, PromptButtonsShowTheirPanelsSilently) {
    menus_test::RecordingAds& a = addAds();
    struct Case {
        void (MainMenuButton::*op)();
        const char* panel;
        bool placement;
    };
    const Case cases[] = {
        {&MainMenuButton::OnClickExit, "popupExit", true},
        {&MainMenuButton::OnClickMoreGames, "popupMoreGame", true},
        {&MainMenuButton::OnClickPrivcyPolicy, "popupPrivcyPolicy", false},
        {&MainMenuButton::OnclickFacebook, "popupFacebook", false},
        {&MainMenuButton::OnClickbtnFreeCash, "popupFreeCash", false},
    };
    for (const Case& c : cases) {
        a.calls().clear();
        // All popups are closed when the case begins, so "over the panel" can be recorded only if
        // the popup was opened before the placement was shown.
        a.setContext(
            [this, &c] { return std::string(popups[c.panel]->activeSelf() ? "over the panel" : "first"); });
        (prompts->*c.op)();
        for (const auto& [name, o] : popups)
            EXPECT_EQ(o->activeSelf(), name == c.panel) << c.panel << " " << name;
        EXPECT_EQ(a.calls(), c.placement ? std::vector<std::string>{"shown over the panel"}
                                         : std::vector<std::string>{});
        // Closed again because the next case expects every popup but its own to be off.
        popups[c.panel]->setActive(false);
    }
    prompts->OnClickRateus();  // no rating prompt in the scene: nothing
    for (const auto& [name, o] : popups) EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(clickCount(), 0u);
}

}  // namespace
