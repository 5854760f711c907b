#include "screens/outbound_panels.hpp"

#include "menus/back_key.hpp"
#include "menus/main_menu.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "rewards/more_games_shelf.hpp"
#include "rewards/prompts.hpp"
#include "screens/menu_build.hpp"
#include "screens/ui_style.hpp"

namespace content {
namespace {

kb::Button* buttonIn(kb::GameObject& panel, const char* name) {
    kb::GameObject* o = panel.find(name);
    return o ? o->getComponent<kb::Button>() : nullptr;
}

// Puts the prompt's component on one of the menu's prompt panels and binds its buttons to it.
template <class P>
void attachPrompt(kb::GameObject* panel, std::vector<std::string> descriptions) {
    if (!panel) return;
    auto* p = panel->addComponent<P>();
    if (kb::GameObject* d = panel->find("Description")) p->descriptionText = d->getComponent<kb::Text>();
    p->descritions = std::move(descriptions);
    p->showRandomDescriptions = p->descritions.size() > 1;
    if (kb::Button* yes = buttonIn(*panel, "btnYes")) {
        yes->removeAllListeners();
        yes->addListener("btnYes", p, &P::btnYes);
    }
    if (kb::Button* no = buttonIn(*panel, "btnNo")) {
        no->removeAllListeners();
        no->addListener("btnNo", p, &P::btnNo);
    }
}

kb::GameObject* buildMoreGamesPanel(MenuBuild& b) {
    kb::Engine& e = *b.engine;
    kb::GameObject* panel = ui::modal(e, "popupMoreGame", b.canvas.get(), {480.0f, 640.0f});
    auto* prompt = panel->addComponent<_MoreGames>();
    auto* shelf = panel->addComponent<MoreGamesShelf>();
    ui::text(e, "Title", panel, "More games", {440.0f, 56.0f}, {34.0f, kb::colors::white}, ui::kCentre,
             {0.0f, 270.0f});
    prompt->descriptionText = ui::text(e, "Description", panel, "", {440.0f, 32.0f}, {19.0f, ui::kMuted},
                                       ui::kCentre, {0.0f, 222.0f});
    prompt->descritions = {"Tap a game to see it.", "More games from the makers of Kerbside."};
    prompt->showRandomDescriptions = true;
    shelf->emptyText = ui::text(e, "emptyText", panel, "Our other games show here once they have loaded.",
                                {400.0f, 90.0f}, ui::kBody, ui::kCentre, {0.0f, -10.0f});
    for (int i = 0; i < 3; ++i) {
        const float y = 120.0f - 136.0f * static_cast<float>(i);
        kb::Button* tile = ui::button(e, "Game" + std::to_string(i), panel, "", {232.0f, 131.0f}, ui::kLight,
                                      ui::kCentre, {0.0f, y});
        tile->addListener("OpenGame", shelf, [i](MoreGamesShelf& s) { s.OpenGame(i); });
        auto* picture = tile->gameObject().getComponent<kb::Image>();
        picture->color = kb::colors::white;
        shelf->tiles.emplace_back(picture);
    }
    ui::button(e, "btnYes", panel, "All games", {190.0f, 64.0f}, ui::kAccent, ui::kCentre, {-105.0f, -270.0f},
               24.0f)
        ->addListener("btnYes", prompt, &_MoreGames::btnYes);
    ui::button(e, "btnNo", panel, "Close", {190.0f, 64.0f}, ui::kLight, ui::kCentre, {105.0f, -270.0f}, 24.0f)
        ->addListener("btnNo", prompt, &_MoreGames::btnNo);
    return panel;
}

// One cross-promotion card under the quit panel's own; the panel shows exactly one each time.
void addCrossPromotion(MenuBuild& b, kb::GameObject* quit, const std::vector<CrossPromotion>& games) {
    if (!quit || games.empty()) return;
    kb::Engine& e = *b.engine;
    auto* manager = quit->addComponent<QuitGame_Manager>();
    for (std::size_t i = 0; i < games.size(); ++i) {
        const CrossPromotion& g = games[i];
        kb::GameObject* card = ui::box(e, "Game" + std::to_string(i), quit, {420.0f, 150.0f}, ui::kCard,
                                       ui::kCentre, {0.0f, -250.0f});
        ui::text(e, "Caption", card, "ALSO FROM US", {380.0f, 20.0f}, ui::kCaption, ui::kCentre,
                 {0.0f, 52.0f});
        ui::text(e, "Title", card, g.title, {250.0f, 34.0f}, {26.0f, ui::kAccent}, ui::kCentre,
                 {-70.0f, 18.0f});
        ui::text(e, "Text", card, g.text, {250.0f, 56.0f}, {17.0f, kb::colors::white}, ui::kCentre,
                 {-70.0f, -30.0f});
        ui::button(e, "btnGetGame", card, "Get it", {120.0f, 58.0f}, ui::kLight, ui::kCentre,
                   {130.0f, -10.0f}, 22.0f)
            ->addListener("OpenLink", manager, [link = g.link](QuitGame_Manager& m) { m.OpenLink(link); });
        card->setActive(false);
        manager->Games.emplace_back(card);
    }
}

// The first menu's buttons that open the outbound prompts.
void bindLinkButtons(MenuBuild& b) {
    struct Entry {
        const char* name;
        const char* caption;
        void (MainMenuButton::*open)();
    };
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

    if (kb::GameObject* old = prompts.popupMoreGame.get()) b.engine->destroy(old);
    kb::GameObject* more = buildMoreGamesPanel(b);
    prompts.popupMoreGame = more;
    b.backKey->addPanel(*more, [p = kb::Ref<kb::GameObject>(more)] {
        if (kb::GameObject* o = p.get()) o->setActive(false);
    });

    addCrossPromotion(b, b.menu->quitPannel.get(),
                      loadCrossPromotion((kb::assetsDir() / "config" / "cross_promotion.json").string()));
    bindLinkButtons(b);
}

}  // namespace

void addOutboundPanels(MenuOptions& menu) {
    menu.panels.push_back(menuOutbound);
}

}  // namespace content
