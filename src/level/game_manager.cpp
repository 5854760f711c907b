/*
 * Starts a level by choosing one layout, standing a vehicle at its spawn pose and switching both
 * on, then answers the buttons, stops, bays and fares. Choosing and placing happen on enabling,
 * while Instance is set on start, so other code can reach the controller only from then on. After
 * enabling, carIndex and GlobalConstant::CarIndex name the same vehicle, and the methods read
 * either. A fare enters levelCash at once but reaches the stored balance when its count-up ends,
 * which may then raise the vehicle notice. Pausing sets the time scale to 0; resume, restart and
 * menu put it back to 1.
 */
#include "level/game_manager.hpp"

#include "level/layouts.hpp"
#include "level/time_body.hpp"
#include "menus/sound_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/vehicle/minimap.hpp"
#include "rewards/adds_manager.hpp"
#include "state/cash.hpp"
#include "state/game_data.hpp"
#include "state/global_constant.hpp"
#include "state/store_keys.hpp"

namespace {

int storedCash() {
    return keys::read(keys::cash);
}

// A scene-author list entry: out of range or gone is a scene error, logged at the callback boundary.
template <class T>
T& entry(const std::vector<kb::Ref<T>>& list, int index, const char* field) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw kb::MissingReference(field);
    return list[static_cast<std::size_t>(index)].required();
}

}  // namespace

void GameManager::onCreated() {
    CityEnvironment->setActive(true);
}

void GameManager::onEnabled() {
    cashRewardText->text = kb::text::whole(storedCash());

    // The random layout is only the fallback: a picked level replaces it, and test mode replaces
    // both.
    localLevel = kb::Random::range(0, kLayoutCount);
    carIndex = GlobalConstant::CarIndex;
    if (pickedLevel) localLevel = *pickedLevel;
    if (IsTest) {
        localLevel = testlevel;
        carIndex = testVehicle;
        // Written back because the activation below and restVehicle look the vehicle up by the
        // global index, not by carIndex.
        GlobalConstant::CarIndex = testVehicle;
    }

    kb::GameObject& layout = entry(levels, localLevel, "levels");
    layout.setActive(true);

    kb::GameObject* spawn = layout.find("Spawn");
    if (!spawn) throw kb::MissingReference("levels[].Spawn");
    kb::GameObject& vehicle = entry(vehicles, carIndex, "vehicles");
    // The pose is set before the vehicle is activated, so an inactive one first appears at the
    // spawn point.
    vehicle.setPosition(spawn->position());
    vehicle.setRotation(spawn->rotation());

    levelManager->setActive(true);
    entry(vehicles, GlobalConstant::CarIndex, "vehicles").setActive(true);
    setMinimapCanvas(true);
}

void GameManager::onStarted() {
    Instance = this;
    soundManager = engine().findObjectOfType<SoundManager>();
    // Any value but 0 keeps the panel closed, so writing 2 makes it show once per store.
    if (keys::read(keys::toturial) == 0) {
        toturialPanel->setActive(true);
        keys::write(keys::toturial, 2);
    }
}

void GameManager::onFrame() {
    kb::Time& time = engine().time();
    if (time.targetFrameRate() != targetFPS) time.setTargetFrameRate(targetFPS);
}

void GameManager::onDestroyed() {
    // A newer controller may already have put itself into Instance; only the own entry is cleared.
    if (Instance.get() == this) Instance.reset();
}

void GameManager::playClick() {
    soundManager->btnClickSound();
}

// Prefers a Minimap component and falls back to a plain Canvas; with neither under the object it
// throws.
void GameManager::setMinimapCanvas(bool on) {
    kb::GameObject& map = miniMap.required();
    if (auto* minimap = map.getComponentInChildren<kb::Minimap>(true)) {
        minimap->setCanvasEnabled(on);
    } else if (auto* canvas = map.getComponentInChildren<kb::Canvas>(true)) {
        canvas->setEnabled(on);
    } else {
        throw kb::MissingReference("miniMap.Canvas");
    }
}

void GameManager::gamePause() {
    pausePanel->setActive(true);
    playClick();
    setMinimapCanvas(false);
    engine().time().setTimeScale(0.0f);
    if (AddsManager* ads = AddsManager::Instance()) ads->Pause();
}

void GameManager::gameResume() {
    pausePanel->setActive(false);
    setMinimapCanvas(true);
    playClick();
    engine().time().setTimeScale(1.0f);
}

void GameManager::restart() {
    // The switch happens next frame, so the click and the time scale below still take effect. The
    // same level again: the new scene is handed what this one was.
    engine().loadScene(engine().activeSceneName(), engine().sceneArgs());
    playClick();
    engine().time().setTimeScale(1.0f);
}

// Leads to the menu rather than to another layout; LevelResults::playNext calls it once no further
// level is left.
void GameManager::nextLevel() {
    playClick();
    startSequence("loadmenu", loadmenu());
}

void GameManager::menu() {
    startSequence("loadmenu", loadmenu());
    playClick();
    // Leaving from the pause panel would otherwise carry the time scale of 0 along.
    engine().time().setTimeScale(1.0f);
}

kb::Sequence GameManager::loadmenu() {
    loadingPanel->setActive(true);
    co_await kb::waitSeconds(4.0);
    engine().loadSceneAsync("Menu");
}

void GameManager::levelFail() {
    // Set before the panel opens, since the message shown there is chosen by this reason.
    GlobalConstant::failReason = 2;
    failPanel->setActive(true);
}

// Nudges the vehicle by one unit in x and in y and keeps its rotation: (10, 0, 5) becomes (11, 1,
// 5).
void GameManager::restVehicle() {
    kb::GameObject& vehicle = entry(vehicles, GlobalConstant::CarIndex, "vehicles");
    const kb::Vec3 p = vehicle.position();
    vehicle.setPosition({p.x + 1.0f, p.y + 1.0f, p.z});
}

void GameManager::MiniMapEnableDisable(bool isActive) {
    setMinimapCanvas(isActive);
}

void GameManager::StartRewind() {
    GlobalConstant::isPressed = true;
}
void GameManager::StopRewind() {
    GlobalConstant::isPressed = false;
}

void GameManager::activeVehicle() {
    kb::GameObject& vehicle = entry(vehicles, carIndex, "vehicles");
    // Release first: a vehicle whose door is missing must still be able to drive on.
    auto* timeBody = vehicle.getComponent<TimeBody>();
    if (!timeBody) throw kb::MissingReference("vehicles[].TimeBody");
    timeBody->setEnabled(true);
    auto* animator = vehicle.getComponent<kb::Animator>();
    if (!animator) throw kb::MissingReference("vehicles[].Animator");
    animator->setBool("isOpen", false);
    soundManager->btnbusDoor();
}

void GameManager::disableLevel(int level) {
    entry(levels, level, "levels").setActive(false);
}

// Leaves the given layout as it is, without switching it on; an index outside the list, such as
// -1, switches all of them off.
void GameManager::disableAllLevel(int UnlickLevel) {
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        if (i != UnlickLevel) levels[static_cast<std::size_t>(i)]->setActive(false);
}

// The count-up and the hiding of the pop-up run as separate sequences, so neither waits for the
// other.
void GameManager::cashAnim(int index, int cash) {
    levelCash = state::addCash(levelCash, cash);
    entry(cashText, index, "cashText").text = kb::text::whole(cash);
    entry(cashGameObjet, index, "cashGameObjet").setActive(true);
    startSequence("levelCompleteMiniTruck", levelCompleteMiniTruck(cash));
    startSequence("disableCashAnim", disableCashAnim(index));
}

kb::Sequence GameManager::disableCashAnim(int index) {
    co_await kb::waitSeconds(4.0);
    entry(cashGameObjet, index, "cashGameObjet").setActive(false);
}

kb::Sequence GameManager::levelCompleteMiniTruck(int cash) {
    // Single precision throughout: twenty sums of 0.05 first pass 1 after the 20th step.
    float t = 0.0f;
    co_await kb::waitSeconds(0.001);
    for (;;) {
        soundManager->btnCount();
        // Read again at each step, so a fare stored meanwhile by another count-up moves this one's
        // base too.
        const int balance = storedCash();
        // With a balance of 400 and a fare of 100 the text runs 400, 405 and so on to 495; the
        // stored total of 500 is written after the loop.
        const float shown = static_cast<float>(balance) + static_cast<float>(cash) * t;
        cashRewardText->text = kb::text::twoDigits(shown);
        t = t + 0.05f;
        if (!(t <= 1.0f)) break;
        co_await kb::waitSeconds(0.001);
    }

    // Read and write in one step, so fares counting up side by side all reach the store.
    GameData::Instance().addCash(cash);
    const int total = storedCash();
    cashRewardText->text = kb::text::whole(total);

    const int now = storedCash();
    int vehicle = 0;
    const keys::Int* key = nullptr;
    // Only the highest threshold passed is considered: 3000 gives nothing, 5000 still means
    // vehicle 1, and 5001 means vehicle 2 even if vehicle 1 is not owned.
    if (now > 5000) {
        vehicle = 2;
        key = &keys::bus2Notification;
    } else if (now > 3000) {
        vehicle = 1;
        key = &keys::bus1Notification;
    } else {
        co_return;
    }
    GameData& data = GameData::Instance();
    if (data.GetisPurchased(vehicle, data.getMode()) != 0) co_return;
    if (keys::read(*key) != 0) co_return;
    keys::write(*key, 1);
    UnlockBus();
}

void GameManager::UnlockBus() {
    if (isActive) return;
    isActive = true;
    unlockBusInfo->setActive(true);
    invoke("setfalse", 5.0, [this] { setfalse(); });
}

void GameManager::info() {
    infoPanel->setActive(true);
    invoke("setfalse", 5.0, [this] { setfalse(); });
}

// Shared end of both timed panels: it closes the two together and lets UnlockBus show its notice
// again.
void GameManager::setfalse() {
    unlockBusInfo->setActive(false);
    infoPanel->setActive(false);
    isActive = false;
}
