/*
 * Fits the menu with the prompts that lead out of the game. addOutboundPanels only queues
 * menuOutbound; when that hook runs, the existing privacy, social and exit panels get their
 * components, the more-games panel is replaced by a new one, the quit panel gains its game cards,
 * and the first menu's buttons are bound last. A press on one of those buttons goes to
 * MainMenuButton, while yes and no go to the component on the prompt itself. The hook dereferences
 * promptButtons and backKey unchecked, so both must be in the build before it runs.
 */
#include "screens/outbound_panels.hpp"

#include "menus/back_key.hpp"
#include "menus/main_menu.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "rewards/more_games_shelf.hpp"
#include "rewards/prompts.hpp"
#include "screens/menu_build.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"

namespace content {
namespace {

constexpr int kMoreGamesTiles = 3;

kb::Button* buttonIn(kb::GameObject& panel, const char* name) {
    kb::GameObject* o = panel.find(name);
    return o ? o->getComponent<kb::Button>() : nullptr;
}

// Puts the prompt's component on one of the menu's prompt panels and binds its buttons to it.
template <class P>
void attachPrompt(kb::GameObject* panel, std::vector<std::string> descriptions) {
    // A prompt panel the menu does not have is skipped, and so are a missing description or button
    // on one it does have.
    if (!panel) return;
    auto* p = panel->addComponent<P>();
    if (kb::GameObject* d = panel->find("Description")) p->descriptionText = d->getComponent<kb::Text>();
    p->descritions = std::move(descriptions);
    // Counted on the component's list, because the parameter has just been moved from. The exit
    // prompt passes one text and gets false; the privacy prompt passes two and gets true.
    p->showRandomDescriptions = p->descritions.size() > 1;
    if (kb::Button* yes = buttonIn(*panel, "btnYes")) {
        // Clears whatever was bound to the button before, so a press reaches this prompt alone.
        yes->removeAllListeners();
        yes->addListener("btnYes", p, &P::btnYes);
    }
    if (kb::Button* no = buttonIn(*panel, "btnNo")) {
        no->removeAllListeners();
        no->addListener("btnNo", p, &P::btnNo);
    }
}

kb::GameObject* buildMoreGamesPanel(MenuBuild& b) {
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(*b.engine, b.canvas.get(), screens::moreGames());
    kb::GameObject* panel = screen.top;
    auto* prompt = panel->addComponent<_MoreGames>();
    auto* shelf = panel->addComponent<MoreGamesShelf>();
    prompt->descriptionText = screen.text("Description");
    prompt->descritions = {"Tap a game to see it.", "More games from the makers of Kerbside."};
    prompt->showRandomDescriptions = true;
    shelf->emptyText = screen.text("emptyText");
    for (int i = 0; i < kMoreGamesTiles; ++i)
        for (kb::GameObject* tile : screen.instantiate("Game", *panel, "Games")) {
            tile->setName("Game" + std::to_string(i));
            // The index is captured by value and passed to OpenGame; tiles are added in the same
            // order, so with one object per copy Game2 is also tiles[2].
            tile->getComponent<kb::Button>()->addListener("OpenGame", shelf,
                                                          [i](MoreGamesShelf& s) { s.OpenGame(i); });
            shelf->tiles.emplace_back(tile->getComponent<kb::Image>());
        }
    screen.button("btnYes")->addListener("btnYes", prompt, &_MoreGames::btnYes);
    screen.button("btnNo")->addListener("btnNo", prompt, &_MoreGames::btnNo);
    return panel;
}

// One cross-promotion card under the quit panel's own, from the quit screen's template; the panel
// shows exactly one each time.
void addCrossPromotion(MenuBuild& b, const kb::ui::BuiltScreen& quit,
                       const std::vector<CrossPromotion>& games) {
    // With no games configured the quit panel stays as it is, without even a QuitGame_Manager.
    if (!quit.top || games.empty()) return;
    auto* manager = quit.top->addComponent<QuitGame_Manager>();
    for (std::size_t i = 0; i < games.size(); ++i) {
        const CrossPromotion& g = games[i];
        for (kb::GameObject* card : quit.instantiate("Game", *quit.top, "Games")) {
            card->setName("Game" + std::to_string(i));
            card->find("Title")->getComponent<kb::Text>()->text = g.title;
            card->find("Text")->getComponent<kb::Text>()->text = g.text;
            kb::Button* get = card->find("btnGetGame")->getComponent<kb::Button>();
            b.buttons.emplace_back(get);
            // The link is copied into the listener because `games` is a temporary list in
            // menuOutbound and is gone long before a press.
            get->addListener("OpenLink", manager, [link = g.link](QuitGame_Manager& m) { m.OpenLink(link); });
            // Cards start hidden, and the manager gets them all in Games to choose from.
            card->setActive(false);
            manager->Games.emplace_back(card);
        }
    }
}

// The first menu's buttons that open the outbound prompts.
void bindLinkButtons(MenuBuild& b) {
    struct Entry {
        const char* name;
        const char* caption;
        void (MainMenuButton::*open)();
    };
    // The name serves both to find the button and to label its listener. firstMenuButton is used
    // instead of addMenuButton, so these presses do not also go to Main_menu::BtnClick.
    const Entry entries[] = {{"btnMoreGames", "More games", &MainMenuButton::OnClickMoreGames},
                             {"btnPrivacy", "Privacy", &MainMenuButton::OnClickPrivcyPolicy},
                             {"btnFollowUs", "Follow us", &MainMenuButton::OnclickFacebook}};
    for (const Entry& entry : entries)
        if (kb::Button* button = firstMenuButton(b, entry.name, entry.caption))
            button->addListener(entry.name, b.promptButtons.get(), entry.open);
}

void menuOutbound(MenuBuild& b) {
    MainMenuButton& prompts = *b.promptButtons;
    attachPrompt<PrivacyPolicy>(prompts.popupPrivcyPolicy.get(),
                                {"Read how we look after your data.", "See what we keep and why."});
    attachPrompt<facebook>(prompts.popupFacebook.get(),
                           {"Visit our social page?", "News, new buses and more on our page."});
    attachPrompt<popupExit>(prompts.popupExit.get(), {"Do you want to leave the game?"});

    // The old panel is destroyed and the field pointed at the new one, so code that opens
    // popupMoreGame through MainMenuButton gets the panel built here.
    if (kb::GameObject* old = prompts.popupMoreGame.get()) b.engine->destroy(old);
    kb::GameObject* more = buildMoreGamesPanel(b);
    prompts.popupMoreGame = more;
    // Holds a Ref and not the raw pointer, so the callback does nothing once the panel has been
    // destroyed.
    b.backKey->addPanel(*more, [p = kb::Ref<kb::GameObject>(more)] {
        if (kb::GameObject* o = p.get()) o->setActive(false);
    });

    addCrossPromotion(b, b.quitScreen,
                      loadCrossPromotion((kb::assetsDir() / "config" / "cross_promotion.json").string()));
    bindLinkButtons(b);
}

}  // namespace

void addOutboundPanels(MenuOptions& menu) {
    menu.panels.push_back(menuOutbound);
}

}  // namespace content
