// The level selection panel: pages of four level buttons for the current mode.

#include <string>

#include "menus/level_selection.hpp"
#include "menus/sound_manager.hpp"
#include "menus/store.hpp"
#include "screens/progression_detail.hpp"
#include "screens/screen_list.hpp"
#include "state/game_data.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace content::detail {
namespace {

// "Page 2 of 3" over the page buttons, so the player knows how many levels there are to find.
class PageLabel final : public kb::Component {
  public:
    kb::Ref<LevelSelectionController> levels{"PageLabel.levels"};
    kb::Ref<kb::Text> text{"PageLabel.text"};

  protected:
    void onLateFrame() override {
        const LevelSelectionController* l = levels.get();
        kb::Text* t = text.get();
        if (!l || !t) return;
        const int pages = static_cast<int>(l->levelGroup.size());
        t->text =
            pages > 1 ? "Page " + std::to_string(l->levelGroupId + 1) + " of " + std::to_string(pages) : "";
    }
};

// One level's card on a page: its number, best fares and stars, its lock, and the press that picks it.
void bindLevelCard(const kb::ui::BuiltScreen& screen, kb::GameObject& group, int lvl, int mode,
                   LevelSelectionController& levels, ProgressionPanels& out) {
    kb::GameObject* marker = nullptr;
    kb::GameObject* card = nullptr;
    for (kb::GameObject* o : screen.instantiate("LevelCard", group, "Cards")) {
        if (o->name() == "Marker") marker = o;
        if (o->name() == "Level") card = o;
    }
    if (!marker || !card) return;
    // The marker glows behind the level to play next.
    marker->setName("Marker" + std::to_string(lvl));
    card->setName("Level" + std::to_string(lvl));
    kb::Button* b = card->getComponent<kb::Button>();
    out.buttons.emplace_back(b);
    b->addListener("selectlevel", &levels, [lvl](LevelSelectionController& c) { c.selectlevel(lvl); });
    auto* x = card->addComponent<levelStars_XP>();
    x->level = lvl;
    // Targets of the shipped routes: the score and the stars placed along them.
    x->Score = 300;
    x->stars = 1;
    x->anim = marker;
    card->find("Number")->getComponent<kb::Text>()->text = "Level " + std::to_string(lvl + 1);
    for (int s = 0; s < 3; ++s) x->star.emplace_back(card->find("Star" + std::to_string(s)));
    x->cashText = card->find("Cash")->getComponent<kb::Text>();
    // Modes 1 to 3 open their levels one by one; the bus mode has every level open.
    kb::GameObject* lock = card->find("Lock");
    x->locker = lock;
    if (mode >= 1 && mode <= 3) {
        b->interactable = false;
    } else {
        lock->setActive(false);
    }
}

}  // namespace

void buildLevelPanel(const ProgressionHost& host, ProgressionPanels& out) {
    kb::Engine& e = *host.engine;
    const int mode = GameData::Instance().getMode();
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, host.canvas.get(), screens::levelSelection());
    kb::GameObject* p = screen.top;
    auto* levels = p->addComponent<LevelSelectionController>();
    out.levelPanel = p;
    out.levels = levels;
    if (Store* store = out.store.get()) store->levelPanel = p;

    // Every panel is for the current mode: it says which under the title.
    screen.text("Mode")->text = modeName(mode);
    kb::Button* back = screen.button("LevelsBack");
    out.buttons.emplace_back(back);
    // Back to the store the player came from.
    back->addListener("LevelsBack", levels, [store = out.store](LevelSelectionController& c) {
        c.gameObject().setActive(false);
        if (store) store->gameObject().setActive(true);
        if (c.soundmanager) c.soundmanager->btnClickSound();
    });

    const int count = modeLevelCount(mode);
    const int pages = (count + 3) / 4;
    for (int page = 0; page < pages; ++page) {
        const std::vector<kb::GameObject*> made = screen.instantiate("Page", *p, "Pages");
        if (made.empty()) break;
        kb::GameObject* group = made.front();
        group->setName("Page" + std::to_string(page));
        group->setActive(false);
        levels->levelGroup.emplace_back(group);
        for (int k = 0; k < 4 && page * 4 + k < count; ++k)
            bindLevelCard(screen, *group, page * 4 + k, mode, *levels, out);
    }

    kb::Button* previous = screen.button("PreviousPage");
    out.buttons.emplace_back(previous);
    previous->addListener("showPreviousLevelGroup", levels,
                          &LevelSelectionController::showPreviousLevelGroup);
    kb::Button* next = screen.button("NextPage");
    out.buttons.emplace_back(next);
    next->addListener("showNextLevelGroup", levels, &LevelSelectionController::showNextLevelGroup);
    auto* pageLabel = p->addComponent<PageLabel>();
    pageLabel->levels = levels;
    pageLabel->text = screen.text("PageLabel");
    levels->previousBtn = previous;
    levels->nextBtn = next;

    // Over the pages, which were added after it.
    kb::GameObject* loading = screen.find("LoadingPanel");
    ui::bringToFront(*loading);
    levels->loadingPanel = loading;
}

}  // namespace content::detail
