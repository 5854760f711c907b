/*
 * Drives browsing, buying and choosing a vehicle for the current mode. Enabling the panel loads
 * the recorded choice and passes it to SelectedCar, which redraws everything for one index; the
 * arrows and the return from the error panel go through it too. Buying acts on the index shown
 * last, and the choice is recorded only in loadLevel, so browsing alone does not change it.
 */
#include "menus/store.hpp"

#include <algorithm>

#include "menus/garage.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"

namespace {

constexpr int kOwned = 3;

// A per-vehicle list shorter than the models is a scene error, logged at the callback boundary.
template <class T>
const T& at(const std::vector<T>& list, int i, const char* field) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) throw kb::MissingReference(field);
    return list[static_cast<std::size_t>(i)];
}

}  // namespace

void Store::onEnabled() {
    soundmanager = engine().findObjectOfType<SoundManager>();
    int chosen = GameData::Instance().GetSelectedCar(GameData::Instance().getMode());
    // A recorded vehicle this store does not sell (a damaged save, a shorter list) shows the first
    // one; the record itself stays as it is.
    if (chosen < 0 || chosen >= vehicleCount()) {
        kb::log::warning("Store: recorded vehicle " + std::to_string(chosen) + " is not in this store");
        chosen = 0;
    }
    // With no vehicles at all this still passes 0, and the first per-vehicle list that is too
    // short makes at() throw.
    SelectedCar(chosen);
}

void Store::SelectedCar(int CarIndex) {
    GameData& data = GameData::Instance();
    const int mode = data.getMode();
    index = CarIndex;
    GlobalConstant::CarIndex = CarIndex;
    garegeTexture* paints = gameObject().getComponent<garegeTexture>();
    if (!paints) throw kb::MissingReference("garegeTexture");
    paints->UpdateBTN();
    // Marks vehicle 0 as purchased in this mode before the ownership check below, so the first
    // vehicle needs no purchase.
    data.SetisPurchased(0, mode);

    // With three vehicles, index 0 enables only next, 1 enables both and 2 only previous.
    nextBtn->interactable = index < vehicleCount() - 1;
    previousBtn->interactable = index > 0;

    if (data.GetisPurchased(index, mode) == kOwned) {
        purchasePanel->setActive(false);
        selectButton->setActive(true);
    } else {
        // Prices are looked up only for a vehicle not yet owned, so a short price list goes
        // unnoticed until such a vehicle is shown.
        totalGoldText->text = kb::text::whole(at(carGoldPrice, index, "carGoldPrice"));
        totalCashText->text = kb::text::whole(at(carCashPrice, index, "carCashPrice"));
        purchasePanel->setActive(true);
        selectButton->setActive(false);
    }

    end = {at(sliderPositions, index, "sliderPositions"), 0.0f, 0.0f};
    startSequence("lerpCourten", lerpCourten(end.x, end.y, end.z, CarSlidPanel, 0.15f));

    // Ratings are percentages and the bars take a fraction: 75 fills 0.75 of the bar.
    enginSlider->fillAmount = static_cast<float>(at(enginPower, index, "enginPower")) / 100.0f;
    breakeSlider->fillAmount = static_cast<float>(at(breakPower, index, "breakPower")) / 100.0f;
    accelerationSlider->fillAmount =
        static_cast<float>(at(accelerationPower, index, "accelerationPower")) / 100.0f;

    // Every model and card is reset first, so this works from any earlier selection; the chosen
    // one is then switched on and enlarged.
    for (int i = 0; i < vehicleCount(); ++i) {
        CarsModel[static_cast<std::size_t>(i)]->setActive(false);
        kb::Image& card = at(allCarsBtnImage, i, "allCarsBtnImage").required();
        card.sprite = normalImageBtn;
        card.gameObject().setLocalScale({1.0f, 1.0f, 1.0f});
    }
    kb::Image& card = at(allCarsBtnImage, index, "allCarsBtnImage").required();
    card.sprite = hoverImageBtn;
    kb::GameObject& model = at(CarsModel, index, "CarsModel").required();
    model.setActive(true);
    const kb::Vec3 p = model.localPosition();
    // Only the height is reset; x and z stay where the scene put them.
    model.setLocalPosition({p.x, 0.0f, p.z});
    card.gameObject().setLocalScale({1.4f, 1.4f, 1.0f});
}

// Moves in equal steps, one per frame, so speed is a fraction of the way per frame and not per
// second. At 0.15 the seventh step brings t to about 1.05, which is capped at 1 to land exactly on
// the target. A speed of zero or less would never end the loop. The object reference is taken by
// value so the coroutine keeps its own copy between frames.
kb::Sequence Store::lerpCourten(float end_x, float end_y, float end_z, kb::Ref<kb::GameObject> objectToMove,
                                float speed) {
    const kb::Vec3 target{end_x, end_y, end_z};
    const kb::Vec3 start = objectToMove->localPosition();
    float t = 0.0f;
    do {
        t = t + speed;
        objectToMove->setLocalPosition(start + (target - start) * std::min(t, 1.0f));
        co_await kb::waitFrameTime();
    } while (t < 1.0f);
}

void Store::nextCarShow(int BtnType) {
    if (BtnType == -1 || BtnType == 1) index += BtnType;
    // The arrows are off at the ends; a direct call past them stays on the last vehicle it reached.
    index = std::clamp(index, 0, std::max(vehicleCount() - 1, 0));
    SelectedCar(index);
    soundmanager->btnClickSound();
}

void Store::Buy() {
    GameData& data = GameData::Instance();
    const int price = at(carCashPrice, index, "carCashPrice");
    // spendCash both tests and takes the price, so ownership is recorded only after it succeeds.
    // On failure the error panel and main camera replace the store.
    if (!data.spendCash(price)) {
        errorPannel->setActive(true);
        gameObject().setActive(false);
        mainCamera->setActive(true);
    } else {
        selectButton->setActive(true);
        purchasePanel->setActive(false);
        data.SetisPurchased(index, data.getMode());
    }
    soundmanager->btnClickSound();
}

void Store::loadLevel() {
    GameData& data = GameData::Instance();
    GlobalConstant::CarIndex = index;
    data.SetSelectedCar(index, data.getMode());
    BGCamera->setActive(true);
    levelPanel->setActive(true);
    gameObject().setActive(false);
    soundmanager->btnClickSound();
}

void Store::backFromError() {
    // Remembered before the store is switched on again, because onEnabled resets index to the
    // recorded vehicle. If the player tried vehicle 3 with 1 recorded, index becomes 1 and the
    // selection is then moved back to 3.
    const int tried = index;
    errorPannel->setActive(false);
    mainCamera->setActive(false);
    gameObject().setActive(true);
    if (tried != index && tried >= 0 && tried < vehicleCount()) SelectedCar(tried);
    if (soundmanager) soundmanager->btnClickSound();
}
