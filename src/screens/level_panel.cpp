// The level selection panel: pages of four level buttons for the current mode.

#include <string>

#include "menus/level_selection.hpp"
#include "menus/sound_manager.hpp"
#include "menus/store.hpp"
#include "screens/progression_detail.hpp"
#include "state/game_data.hpp"
#include "vehicles/mode_vehicles.hpp"

namespace content::detail {
namespace {

constexpr kb::Color kButtonFace{0.20f, 0.22f, 0.27f, 1.0f};
constexpr kb::Color kLock{0.05f, 0.06f, 0.08f, 0.82f};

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

}  // namespace

void buildLevelPanel(const ProgressionHost& host, ProgressionPanels& out) {
    kb::Engine& e = *host.engine;
    const int mode = GameData::Instance().getMode();
    kb::GameObject* p = panel(e, "LevelPanel", host.canvas.get(), {0.09f, 0.10f, 0.13f, 1.0f});
    auto* levels = p->addComponent<LevelSelectionController>();
    out.levelPanel = p;
    out.levels = levels;
    if (Store* store = out.store.get()) store->levelPanel = p;

    kb::Button* back = header(out, e, p, "Levels", "LevelsBack");
    // Back to the store the player came from.
    back->addListener("LevelsBack", levels, [store = out.store](LevelSelectionController& c) {
        c.gameObject().setActive(false);
        if (store) store->gameObject().setActive(true);
        if (c.soundmanager) c.soundmanager->btnClickSound();
    });

    const int count = modeLevelCount(mode);
    const int pages = (count + 3) / 4;
    for (int page = 0; page < pages; ++page) {
        kb::GameObject* group =
            ui::widget(e, "Page" + std::to_string(page), p, {540.0f, 560.0f}, ui::kCentre, {0.0f, 40.0f});
        group->setActive(false);
        levels->levelGroup.emplace_back(group);
        for (int k = 0; k < 4 && page * 4 + k < count; ++k) {
            const int lvl = page * 4 + k;
            const kb::Vec2 at{k % 2 == 0 ? -122.0f : 122.0f, k < 2 ? 135.0f : -135.0f};
            // The marker glows behind the level to play next.
            kb::GameObject* marker = ui::box(e, "Marker" + std::to_string(lvl), group, {234.0f, 254.0f},
                                             ui::kAccent, ui::kCentre, at);
            marker->setActive(false);
            kb::Button* b = namedButton(out, e, "Level" + std::to_string(lvl), group, "", {220.0f, 240.0f},
                                        kButtonFace, ui::kCentre, at);
            b->addListener("selectlevel", levels, [lvl](LevelSelectionController& c) { c.selectlevel(lvl); });
            kb::GameObject& o = b->gameObject();
            auto* x = o.addComponent<levelStars_XP>();
            x->level = lvl;
            // Targets of the shipped routes: the score and the stars placed along them.
            x->Score = 300;
            x->stars = 1;
            x->anim = marker;
            ui::text(e, "Number", &o, "Level " + std::to_string(lvl + 1), {200.0f, 40.0f},
                     {28.0f, kb::colors::white}, ui::kCentre, {0.0f, 70.0f});
            for (int s = 0; s < 3; ++s) {
                const kb::Vec2 starAt{-50.0f + 50.0f * static_cast<float>(s), 10.0f};
                ui::text(e, "StarSlot" + std::to_string(s), &o, "\u2605", {46.0f, 46.0f},
                         {40.0f, {0.35f, 0.37f, 0.42f, 1.0f}}, ui::kCentre, starAt);
                kb::Text* lit = ui::text(e, "Star" + std::to_string(s), &o, "\u2605", {46.0f, 46.0f},
                                         {40.0f, ui::kGold}, ui::kCentre, starAt);
                lit->gameObject().setActive(false);
                x->star.emplace_back(&lit->gameObject());
            }
            ui::text(e, "CashCaption", &o, "BEST FARES", {200.0f, 20.0f}, ui::kCaption, ui::kCentre,
                     {0.0f, -50.0f});
            x->cashText = ui::text(e, "Cash", &o, "\u2014", {200.0f, 34.0f}, {26.0f, ui::kGold}, ui::kCentre,
                                   {0.0f, -80.0f});
            // Modes 1 to 3 open their levels one by one; the bus mode has every level open.
            kb::GameObject* lock = ui::box(e, "Lock", &o, {220.0f, 240.0f}, kLock);
            ui::text(e, "Text", lock, "LOCKED", {200.0f, 40.0f}, {24.0f, ui::kMuted});
            x->locker = lock;
            if (mode >= 1 && mode <= 3) {
                b->interactable = false;
            } else {
                lock->setActive(false);
            }
        }
    }

    kb::Button* previous = namedButton(out, e, "PreviousPage", p, "\u25C0 Previous", {200.0f, 64.0f},
                                       ui::kLight, ui::kBottom, {-125.0f, 46.0f + kBannerStrip});
    previous->addListener("showPreviousLevelGroup", levels,
                          &LevelSelectionController::showPreviousLevelGroup);
    kb::Button* next = namedButton(out, e, "NextPage", p, "Next \u25B6", {200.0f, 64.0f}, ui::kLight,
                                   ui::kBottom, {125.0f, 46.0f + kBannerStrip});
    next->addListener("showNextLevelGroup", levels, &LevelSelectionController::showNextLevelGroup);
    auto* pageLabel = p->addComponent<PageLabel>();
    pageLabel->levels = levels;
    pageLabel->text = ui::text(e, "PageLabel", p, "", {240.0f, 28.0f}, ui::kCaption, ui::kBottom,
                               {0.0f, 110.0f + kBannerStrip});
    levels->previousBtn = previous;
    levels->nextBtn = next;

    kb::GameObject* loading =
        ui::box(e, "LoadingPanel", p, ui::kCanvasSize * 3.0f, {0.05f, 0.06f, 0.08f, 0.96f});
    ui::text(e, "Text", loading, "Loading level...", {400.0f, 60.0f}, ui::kTitle);
    loading->setActive(false);
    levels->loadingPanel = loading;
}

}  // namespace content::detail
