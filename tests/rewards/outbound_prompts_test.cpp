// The outbound prompts: description pick, links with and without an advertising manager, the social
// page in its app or on the web, the exit, the quit panel's single entry and the update prompt.
#include <set>
#include <string>

#include "platform/core/random.hpp"
#include "platform/store/prefs.hpp"
#include "platform/ui/widgets.hpp"
#include "prompt_fixture.hpp"
#include "rewards/adds_manager.hpp"
#include "rewards/prompts.hpp"
#include "rewards/update_game.hpp"

namespace {

// Exercises the prompts one at a time on bare objects, without the menu scene. Prompts and panels
// are built inactive, given their fields and then activated, since opening is what picks a
// description or a quit entry. Their buttons are called as plain methods, and the effects are read
// from the recording device as opened addresses and quit requests. The update prompt works
// differently: it compares the stored version with the build's version in its first frame and then
// shows its panel or leaves it hidden.
class OutboundPromptTest : public prompts::PromptTest {
  protected:
    // The object is switched off before the component is added, so the caller can still set
    // descriptions and flags before the first activation acts on them.
    template <class P>
    P* prompt(const char* name) {
        kb::GameObject* o = engine.createObject(name);
        o->setActive(false);
        auto* p = o->addComponent<P>();
        p->descriptionText = engine.createObject("Description", o)->addComponent<kb::Text>();
        p->descriptionText->text = "Scene text";
        return p;
    }
    // Supplies the links the prompts open. The build configuration alone is not enough for them,
    // although the fixture sets the same values there.
    void addManager() {
        auto* m = engine.createObject("AddsManager")->addComponent<AddsManager>();
        m->moreGamesLink = "https://kerbside.example/more";
        m->facebookLink = "kerbside.page";
        m->PrivacyPolicyLink = "https://kerbside.example/privacy";
    }
    const std::vector<std::string>& opened() const { return device->openedUrls(); }
};

TEST_F(OutboundPromptTest, TheDescriptionIsPickedAtRandomOnlyWhenAsked) {
    auto* kept = prompt<PrivacyPolicy>("Privacy");
    kept->descritions = {"one", "two"};
    kept->gameObject().setActive(true);
    // The flag for random descriptions was not set, so the text from the scene stays even though
    // two descriptions are there.
    EXPECT_EQ(kept->descriptionText->text, "Scene text");

    auto* picked = prompt<popupExit>("Exit");
    picked->descritions = {"one", "two", "three"};
    picked->showRandomDescriptions = true;
    std::set<std::string> seen;
    // Closing with btnNo lets the next round activate the prompt again and pick anew. If the picks
    // are even, the chance that 60 rounds miss one of three texts is below one in a billion.
    for (int i = 0; i < 60; ++i) {
        picked->gameObject().setActive(true);
        seen.insert(picked->descriptionText->text);
        picked->btnNo();
        EXPECT_FALSE(picked->gameObject().activeSelf());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));
}

TEST_F(OutboundPromptTest, LinksOpenOnlyWithAnAdvertisingManager) {
    auto* privacy = prompt<PrivacyPolicy>("Privacy");
    auto* more = prompt<_MoreGames>("MoreGames");
    auto* social = prompt<facebook>("Facebook");
    // The base type is spelled out because the three pointers have different types, from which the
    // loop could not deduce a common one.
    for (DescriptionPrompt* p : std::initializer_list<DescriptionPrompt*>{privacy, more, social})
        p->gameObject().setActive(true);

    privacy->btnYes();
    more->btnYes();
    social->btnYes();
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(privacy->gameObject().activeSelf());  // stays open without a manager
    EXPECT_TRUE(more->gameObject().activeSelf());
    EXPECT_FALSE(social->gameObject().activeSelf());  // closes, opening nothing

    addManager();
    // Only the social prompt has to be reopened, as it closed itself in the first round while the
    // other two stayed open.
    social->gameObject().setActive(true);
    privacy->btnYes();
    more->btnYes();
    social->btnYes();
    EXPECT_EQ(opened(),
              (std::vector<std::string>{"https://kerbside.example/privacy", "https://kerbside.example/more",
                                        "https://www.facebook.com/kerbside.page"}));
    EXPECT_FALSE(privacy->gameObject().activeSelf());
    EXPECT_FALSE(more->gameObject().activeSelf());
}

TEST_F(OutboundPromptTest, TheSocialPageOpensInItsAppWhenOneIsRegistered) {
    addManager();
    auto* social = prompt<facebook>("Facebook");
    auto* own = engine.createObject("PageButton")->addComponent<FacebookPage>();
    // The two buttons lead to different pages: the prompt uses the manager's facebookLink,
    // kerbside.page, and the page button opens the build's socialPageId, kerbside.own.
    social->FacebookClick();
    own->ButtonClick();
    device->setSchemeHandler("fb");
    social->FacebookClick();
    own->ButtonClick();
    // With the scheme handler taken away again, the installed package by itself must be enough to
    // choose the fb address. Only the prompt is clicked this time, which makes five addresses in
    // all.
    device->setSchemeHandler("fb", false);
    device->setAppInstalled("com.facebook.katana");
    social->FacebookClick();
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "https://www.facebook.com/kerbside.page", "https://www.facebook.com/kerbside.own",
                            "fb://page/kerbside.page", "fb://page/kerbside.own", "fb://page/kerbside.page"}));
}

TEST_F(OutboundPromptTest, ExitQuitsAndTheQuitPanelShowsExactlyOneEntry) {
    auto* exit = prompt<popupExit>("Exit");
    exit->gameObject().setActive(true);
    exit->btnYes();
    EXPECT_EQ(device->quitCount(), 1);

    kb::GameObject* panel = engine.createObject("QuitPanel");
    // Keeps the panel closed until its four entries are in Games, because opening it chooses among
    // them.
    panel->setActive(false);
    auto* quit = panel->addComponent<QuitGame_Manager>();
    for (int i = 0; i < 4; ++i)
        quit->Games.emplace_back(engine.createObject("Game" + std::to_string(i), panel));
    std::set<int> shown;
    // The same panel is reopened 40 times, so an entry left on from the previous opening would
    // make two visible and fail the count. If the picks are even, all four turn up except in about
    // one run in 25,000.
    for (int open = 0; open < 40; ++open) {
        panel->setActive(true);
        int visible = 0;
        for (int i = 0; i < 4; ++i)
            if (quit->Games[i]->activeSelf()) {
                ++visible;
                shown.insert(i);
            }
        EXPECT_EQ(visible, 1);
        panel->setActive(false);
    }
    EXPECT_EQ(shown.size(), 4u);
    quit->OpenLink("https://kerbside.example/other-game");
    EXPECT_EQ(opened().back(), "https://kerbside.example/other-game");
}

// Builds an update prompt and lets it make its check against the fixture's build version, 1.2.
class UpdatePromptTest : public prompts::PromptTest {
  protected:
    // The stored version must be set before this call, because the check has already run when it
    // returns. The panel is assigned and hidden before that frame, so whether it is active
    // afterwards is the result of the check.
    UpDateGame* update(bool restrict) {
        kb::GameObject* o = engine.createObject("UpDateGame");
        auto* u = o->addComponent<UpDateGame>();
        kb::GameObject* panel = engine.createObject("UpdatePanel", o);
        panel->setActive(false);
        u->upgradePopUp = panel;
        u->restrictUpdate = restrict;
        frames(1);
        return u;
    }
};

TEST_F(UpdatePromptTest, ThePanelShowsWhenThePublishedVersionDiffersInAnyWay) {
    struct Case {
        const char* stored;  // nullptr: never stored
        bool shows;
    };
    // The texts are compared for equality, not by age: 1.1 is older than 1.2 and still shows the
    // panel, and so does "1.2 " with its trailing space. An empty or absent value counts as
    // nothing published and shows nothing.
    const Case cases[] = {{"1.3", true}, {"1.2", false},   {"1.1", true},
                          {"", false},   {nullptr, false}, {"1.2 ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        if (c.stored) {
            kb::prefs().setString("Version", c.stored);
        } else {
            kb::prefs().deleteKey("Version");
        }
        UpDateGame* u = update(false);
        EXPECT_EQ(u->upgradePopUp->activeSelf(), c.shows);
        // The object is removed, and a frame run, so that no earlier prompt is around when the
        // next case makes its own.
        engine.destroy(&u->gameObject());
        frames(1);
    }
}

TEST_F(UpdatePromptTest, RestrictedItStaysAndTheUpdateButtonOpensTheStorePage) {
    kb::prefs().setString("Version", "1.3");
    UpDateGame* u = update(true);
    // While updates are restricted, cancelling must neither hide the panel nor destroy the prompt.
    // Pressing the update button leaves the panel open too.
    u->btnCancel();
    u->btnUpdate();
    frames(1);
    ASSERT_TRUE(u->upgradePopUp);
    EXPECT_TRUE(u->upgradePopUp->activeSelf());
    EXPECT_EQ(device->openedUrls(),
              std::vector<std::string>{
                  "https://store.kerbside.example/store/apps/details?id=com.kerbside.citybus"});

    u->restrictUpdate = false;
    // Taken before cancelling, because the raw pointer must not be used once the object is gone.
    // The panel is hidden at once and can still be read, and the object is destroyed by the end of
    // the next frame.
    kb::Ref<UpDateGame> ref(u);
    u->btnCancel();
    EXPECT_FALSE(u->upgradePopUp->activeSelf());
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(UpdatePromptTest, ItOutlivesTheSceneItStartedIn) {
    engine.scenes().add("First", [](kb::Engine&) {});
    engine.scenes().add("Second", [](kb::Engine&) {});
    engine.loadScene("First");
    frames(1);
    kb::prefs().setString("Version", "2.0");
    // The prompt is created and shows its panel under First. After Second is loaded, both must
    // still be there, the panel being a child of the prompt's object.
    kb::Ref<UpDateGame> u(update(false));
    engine.loadScene("Second");
    frames(2);
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->upgradePopUp->activeSelf());
}

}  // namespace
