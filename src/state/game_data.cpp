/*
 * Gives the game typed access to its saved numbers, holding no copy of them: a getter asks the
 * preference store with the key's default, and a setter writes straight through. Keys and defaults
 * come from the keys table, where per-level and per-vehicle entries are built by appending the
 * indices to a prefix. Cash differs from the rest, since its changes go through saturating
 * arithmetic and then refresh whichever CashDisplay is registered.
 */
#include "state/game_data.hpp"

#include "platform/store/prefs.hpp"
#include "state/cash.hpp"
#include "state/store_keys.hpp"

using kb::prefs;

namespace {
constexpr const char* kCashKey = keys::cash.name;
constexpr int kDefaultCash = keys::cash.fallback;

// Does nothing when no display is registered or the registered one is gone, so cash can change in
// any scene.
void refreshCashDisplay() {
    if (CashDisplay* d = CashDisplay::current()) d->updateCash();
}
}  // namespace

// The newest caller replaces the previous display. Pointer and token must belong to the same
// object, because the token alone decides whether the pointer may be used.
void CashDisplay::show(CashDisplay* display, kb::AliveToken token) {
    display_ = display;
    token_ = std::move(token);
}

// The pointer is not cleared when the display dies; the expired token is what keeps it from being
// handed out.
CashDisplay* CashDisplay::current() {
    return token_.expired() ? nullptr : display_;
}

// The initialiser runs once, on the first call, so the refresh callback is registered a single
// time and not before something asks for GameData.
GameData& GameData::Instance() {
    static GameData* instance = [] {
        // A balance shown from the default while the save could not be read shows the saved one
        // as soon as it is read.
        kb::onSavedValuesRead(refreshCashDisplay);
        return new GameData();  // never destroyed
    }();
    return *instance;
}

int GameData::getCash() const {
    return prefs().getInt(kCashKey, kDefaultCash);
}
// Replaces the balance outright, with no clamping; for a change relative to the stored balance use
// addCash or spendCash.
void GameData::setCash(int cash) {
    prefs().setInt(kCashKey, cash);
    refreshCashDisplay();
}
// Both go through updateInt: a store that has not read the saved balance yet adds the amount to it
// once it has, instead of replacing it with one computed from the default.
void GameData::addCash(int amount) {
    // The state:: prefix is required: inside this class a bare addCash would name the member. The
    // balance stops at the largest int, so 2147483000 plus 1000 gives 2147483647.
    prefs().updateInt(kCashKey, kDefaultCash,
                      [amount](int balance) { return state::addCash(balance, amount); });
    refreshCashDisplay();
}
bool GameData::spendCash(int price) {
    // Refuses a negative price as well as one above the balance, so the negation below cannot
    // overflow. With 2500 stored, a price of 2500 passes and leaves 0.
    if (!state::spendCash(getCash(), price)) return false;
    // Repeated on a saved balance that turns out smaller, the price takes it to 0, never below.
    prefs().updateInt(kCashKey, kDefaultCash,
                      [price](int balance) { return state::addCash(balance, -price); });
    refreshCashDisplay();
    return true;
}
int GameData::GetMusic() const {
    return keys::read(keys::music);
}
void GameData::SetMusic(int msc) {
    keys::write(keys::music, msc);
}
int GameData::GetSound() const {
    return keys::read(keys::sound);
}
void GameData::SetSound(int snd) {
    keys::write(keys::sound, snd);
}
int GameData::getMode() const {
    return keys::read(keys::mode);
}
void GameData::SetMode(int mode) {
    keys::write(keys::mode, mode);
}
int GameData::GetLevelMonster() const {
    return keys::read(keys::levelMonster);
}
void GameData::SetLevelMonster(int lvl) {
    keys::write(keys::levelMonster, lvl);
}
int GameData::GetLevelminiTruck() const {
    return keys::read(keys::levelMiniTruck);
}
void GameData::SetLevelminiTruck(int lvl) {
    keys::write(keys::levelMiniTruck, lvl);
}
int GameData::GetLevelEuroTruck() const {
    return keys::read(keys::levelEuroTruck);
}
void GameData::SetLevelEuroTruck(int lvl) {
    keys::write(keys::levelEuroTruck, lvl);
}
// The family supplies the default and the second argument the finished key: level 4 in mode 2
// reads "Stars42", or 0 when nothing is stored. The other indexed getters work the same way.
int GameData::getLevelStar(int lvl, int mode) const {
    return keys::read(keys::stars, keys::stars(lvl, mode));
}
int GameData::getLevlCash(int lvl, int mode) const {
    return keys::read(keys::levelCash, keys::levelCash(lvl, mode));
}
// Goes to the store directly because keys::write takes fixed-name keys only; the other indexed
// setters do likewise.
void GameData::setTargetLevlCash(int lvl, int mode, int cash) {
    prefs().setInt(keys::targetCash(lvl, mode), cash);
}
int GameData::getTargetLevlCash(int lvl, int mode) const {
    return keys::read(keys::targetCash, keys::targetCash(lvl, mode));
}
void GameData::setTargetLevlStar(int lvl, int mode, int stars) {
    prefs().setInt(keys::targetStar(lvl, mode), stars);
}
int GameData::getTargetLevlStar(int lvl, int mode) const {
    return keys::read(keys::targetStar, keys::targetStar(lvl, mode));
}
int GameData::getLevlGold(int lvl) const {
    return keys::read(keys::gold, keys::gold(lvl));
}
// Returns the stored number, not a yes or no: 3 means owned, and 0 is the default.
int GameData::GetisPurchased(int carIndex, int mode) const {
    return keys::read(keys::isPurchased, keys::isPurchased(carIndex, mode));
}
void GameData::SetisPurchased(int carIndex, int mode) {
    prefs().setInt(keys::isPurchased(carIndex, mode), 3);
}
int GameData::GetSelectedCar(int mode) const {
    return keys::read(keys::selected, keys::selected(mode));
}
void GameData::SetSelectedCar(int carIndex, int mode) {
    prefs().setInt(keys::selected(mode), carIndex);
}
// The key holds the vehicle but no mode, so a paint choice applies to that vehicle index in every
// mode.
int GameData::getMetrialID(int busid) const {
    return keys::read(keys::paint, keys::paint(busid));
}
void GameData::setMetrialID(int busid, int metrialId) {
    prefs().setInt(keys::paint(busid), metrialId);
}
int GameData::GetSelectedEnvironment(int lvl) const {
    return keys::read(keys::environment, keys::environment(lvl));
}
void GameData::SetSelectedEnvironment(int level, int env) {
    prefs().setInt(keys::environment(level), env);
}
int GameData::GetSelectedvehicleType(int lvl) const {
    return keys::read(keys::vehicleType, keys::vehicleType(lvl));
}
void GameData::SetSelectedvehicleType(int level, int type) {
    prefs().setInt(keys::vehicleType(level), type);
}
int GameData::getLevelScore(int lvl) const {
    return keys::read(keys::levelScore, keys::levelScore(lvl));
}
void GameData::SetLevelScore(int level, int score) {
    prefs().setInt(keys::levelScore(level), score);
}
int GameData::getisFinishLevel() const {
    return keys::read(keys::finishedLevel);
}
void GameData::setisFinishLevel(int lvl) {
    keys::write(keys::finishedLevel, lvl);
}
int GameData::getQualitySeting() const {
    return keys::read(keys::quality);
}
void GameData::setQualitySetting(int qlty) {
    keys::write(keys::quality, qlty);
}
