/*
 * Opens the current mode's owned vehicles for selection, shows the picked model, and keeps its
 * paint in step between model, paint buttons and stored data. GlobalConstant::CarIndex links the
 * parts: selectBus sets it, and the paint buttons and the painted model read it when they are
 * enabled. A paint choice goes through busTexture::instance if there is one, otherwise straight to
 * GameData. The play button runs a delayed sequence that loads the next scene in the rotation.
 */
#include "menus/garage.hpp"

#include <string>

#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/media/audio.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/store_keys.hpp"

namespace {

constexpr int kOwned = 3;

}  // namespace

// Only opens buttons and never closes one, so it relies on the scene authoring them locked.
// Vehicle 0 is marked before the loop, which then reads its state along with the others.
void busSelection::onEnabled() {
    GameData& data = GameData::Instance();
    const int mode = data.getMode();
    data.SetisPurchased(0, mode);
    for (std::size_t i = 0; i < buses.size(); ++i) {
        if (data.GetisPurchased(static_cast<int>(i), mode) != kOwned) continue;
        kb::Button& button = buses[i].required();
        if (auto* image = button.gameObject().getComponent<kb::Image>()) image->sprite = unlockedSprite;
        button.interactable = true;
        // The locks list may be shorter than the buses list; a bus without an entry has no icon to
        // hide.
        if (i < locks.size()) locks[i]->setActive(false);
    }
}

// CarIndex is set before anything is activated, because components that wake with the panel or the
// model look up the paint by it.
void busSelection::selectBus(int id) {
    GlobalConstant::CarIndex = id;
    garagePanel->setActive(true);
    gameObject().setActive(false);
    BGCamera->setActive(false);
    drageCamera->setActive(true);
    vehicleObj->setActive(true);
    // Every model is hidden first, so whichever was shown before, only the chosen one is left on.
    for (auto& model : busModel) model->setActive(false);
    if (id < 0 || static_cast<std::size_t>(id) >= busModel.size()) throw kb::MissingReference("busModel");
    busModel[static_cast<std::size_t>(id)]->setActive(true);
}

void busSelection::lockClickInfo() {
    infoPanel->setActive(true);
}

void garegeTexture::onEnabled() {
    UpdateBTN();
}

void garegeTexture::UpdateBTN() {
    showPaint(GameData::Instance().getMetrialID(GlobalConstant::CarIndex));
}

// Only paints 0 and 1 have a button; any other id leaves both sprites as they are.
void garegeTexture::showPaint(int paint) {
    if (paint == 0) {
        skin1->sprite = skin1Enable;
        skin2->sprite = skin2Disable;
    } else if (paint == 1) {
        skin1->sprite = skin1Disable;
        skin2->sprite = skin2Enable;
    }
}

void garegeTexture::changeBusTexture(int texture) {
    if (busTexture* model = busTexture::instance.get()) {
        model->changeTexture(texture, GlobalConstant::CarIndex);
    } else {
        // No painted model on show: the choice is still kept, and shows when the vehicle next appears.
        GameData::Instance().setMetrialID(GlobalConstant::CarIndex, texture);
    }
    showPaint(texture);
}

void garegeTexture::loadScene() {
    loading->setActive(true);
    if (kb::GameObject* bg = soundBG.get()) disableMusicSources(*bg);
    startSequence("loadNextScene", loadNextScene());
}

// Position 3 loads "Snow" and stores (3 + 1) % 4 = 0, so the following visit loads "Day". The new
// position is written only after loadScene returns.
kb::Sequence garegeTexture::loadNextScene() {
    co_await kb::waitSeconds(5.0);
    int next = keys::read(keys::sceneNo);
    if (next < 0 || next > 3) {
        // Only 0..3 are ever stored; a damaged value starts the rotation again rather than leave the
        // player on the loading panel.
        kb::log::warning("Garage: \"SceneNo\" " + std::to_string(next) + " is not 0..3; loading \"Day\"");
        next = 0;
    }
    engine().loadScene(kEnvironmentScenes[next]);
    keys::write(keys::sceneNo, (next + 1) % 4);
}

void busTexture::onEnabled() {
    instance = this;
    paint(GameData::Instance().getMetrialID(GlobalConstant::CarIndex));
}

void busTexture::onDestroyed() {
    // Another model may have been enabled since and taken over the reference; clearing it then
    // would lose the model now in use.
    if (instance.get() == this) instance.reset();
}

void busTexture::changeTexture(int textureId, int busid) {
    paint(textureId);
    GameData::Instance().setMetrialID(busid, textureId);
}

void busTexture::paint(int textureId) {
    // A paint id this model has no material for leaves its look as it is.
    if (textureId < 0 || static_cast<std::size_t>(textureId) >= MetrialTaxture.size()) return;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        auto* renderer = mesh[i]->getComponent<kb::MeshRenderer>();
        if (!renderer || i >= metrialIndex.size()) throw kb::MissingReference("mesh");
        // Works on a copy of the renderer's list and writes it back whole, so the other slots keep
        // their materials. With three materials, slot 2 replaces the last one and slot 3 throws.
        mat = renderer->materials;
        const int slot = metrialIndex[i];
        if (slot < 0 || static_cast<std::size_t>(slot) >= mat.size())
            throw kb::MissingReference("metrialIndex");
        mat[static_cast<std::size_t>(slot)] = MetrialTaxture[static_cast<std::size_t>(textureId)];
        renderer->materials = mat;
    }
}
