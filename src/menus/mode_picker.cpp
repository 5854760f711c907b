/*
 * Handles the mode buttons and keeps small displays in step with stored state. Picking a mode
 * stores it and reloads the active scene. The labels and swatches are not told of changes; they
 * read GameData, the store or CarIndex every frame. The panel camera and garage view act only when
 * their panel is shown or hidden.
 */
#include "menus/mode_picker.hpp"

#include "menus/sound_manager.hpp"
#include "menus/store.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"

namespace {

constexpr int kModes = 4;

}  // namespace

void ModePicker::onEnabled() {
    soundmanager = engine().findObjectOfType<SoundManager>();
    highlight(GameData::Instance().getMode());
}

void ModePicker::highlight(int mode) {
    // Empty button entries are skipped. A mode with no matching button leaves all of them on
    // normalSprite.
    for (std::size_t i = 0; i < modeButtons.size(); ++i)
        if (kb::Image* image = modeButtons[i].get())
            image->sprite = static_cast<int>(i) == mode ? selectedSprite : normalSprite;
}

void ModePicker::selectMode(int mode) {
    if (mode < 0 || mode >= kModes) return;
    if (soundmanager) soundmanager->btnClickSound();
    GameData& data = GameData::Instance();
    // Picking the current mode still clicks but skips the reload.
    if (data.getMode() == mode) return;
    // The mode has to be stored before the scene is loaded again, because the panels read it as
    // they are enabled.
    data.SetMode(mode);
    highlight(mode);
    // The store, garage and level selection are built for one mode: build the menu again for this one.
    engine().loadScene(engine().activeSceneName());
}

void CashLabel::onEnabled() {
    // Resetting to -1 makes the call below rewrite the text on each show, even when the cash has
    // not changed since the last one.
    shown_ = -1;
    onFrame();
}

void CashLabel::onFrame() {
    const int cash = GameData::Instance().getCash();
    // Text is rebuilt only on a change: a balance that stays at 500 for many frames is written
    // once.
    if (cash == shown_) return;
    shown_ = cash;
    text->text = prefix + kb::text::whole(cash);
}

void StoreCaption::onFrame() {
    const Store& s = store.required();
    const int i = s.index;
    // An index without a name keeps the previous caption, while the ownership text is still
    // updated.
    if (i >= 0 && static_cast<std::size_t>(i) < names.size())
        nameText->text = names[static_cast<std::size_t>(i)];
    GameData& data = GameData::Instance();
    stateText->text = data.GetisPurchased(i, data.getMode()) == 3 ? "Owned" : "For sale";
}

void PanelCamera::onEnabled() {
    camera->setActive(true);
}

void PanelCamera::onDisabled() {
    // get() is tested because the camera may already be gone by the time the panel is disabled.
    if (kb::GameObject* c = camera.get()) c->setActive(false);
}

void GarageView::onEnabled() {
    vehicleObj->setActive(true);
    const int chosen = GlobalConstant::CarIndex;
    // The paint buttons act on the chosen vehicle: it is the one on show.
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i] && static_cast<int>(i) != chosen) models[i]->setActive(false);
    // An index outside models shows no model, since the loop has already hidden the others.
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < models.size())
        models[static_cast<std::size_t>(chosen)]->setActive(true);
}

void PaintSwatches::onLateFrame() {
    const int chosen = GlobalConstant::CarIndex;
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= paints.size()) return;
    const auto& colours = paints[static_cast<std::size_t>(chosen)];
    // Stops at the shorter list: three swatches with two colours leave the third swatch as it was.
    for (std::size_t i = 0; i < swatches.size() && i < colours.size(); ++i)
        if (kb::Image* swatch = swatches[i].get()) swatch->color = colours[i];
}
