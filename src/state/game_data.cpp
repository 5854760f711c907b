/*
 * Maps progress, settings and cash onto keys of the preference store, with a default for values
 * not yet stored. Most setters write one key and notify nobody. Cash takes a longer path: addCash
 * and spendCash hand updateInt a function that works out the new balance, and then the registered
 * CashDisplay, if still alive, is told to update. Instance() also subscribes that refresh to the
 * reading of the saved values.
 */
#include "state/game_data.hpp"

#include "platform/store/prefs.hpp"
#include "state/cash.hpp"

using kb::prefs;

namespace {
constexpr const char* kCashKey = "cash";
constexpr int kDefaultCash = 2500;

// Does nothing when no display is registered or the last one is gone, so cash may change in scenes
// without one.
void refreshCashDisplay() {
    if (CashDisplay* d = CashDisplay::current()) d->updateCash();
}
}  // namespace

// Pointer and token are replaced together, because the token alone tells whether the pointer may
// still be used. A later display takes the place of the earlier one.
void CashDisplay::show(CashDisplay* display, kb::AliveToken token) {
    display_ = display;
    token_ = std::move(token);
}

CashDisplay* CashDisplay::current() {
    return token_.expired() ? nullptr : display_;
}

GameData& GameData::Instance() {
    // The initialiser runs once, at the first call, so the callback is registered a single time
    // however often Instance() is used.
    static GameData* instance = [] {
        // A balance shown from the default while the save could not be read shows the saved one
        // as soon as it is read.
        kb::onSavedValuesRead(refreshCashDisplay);
        return new GameData();  // never destroyed
    }();
    return *instance;
}

std::string GameData::key(const char* prefix, int a) {
    return prefix + std::to_string(a);
}
// The order of the arguments is part of the saved format: level 5 in mode 2 gives "Stars52".
// Changing the prefix, the order or the layout would lose touch with values already saved.
std::string GameData::key(const char* prefix, int a, int b) {
    return prefix + std::to_string(a) + std::to_string(b);
}

int GameData::getCash() const {
    return prefs().getInt(kCashKey, kDefaultCash);
}
void GameData::setCash(int cash) {
    prefs().setInt(kCashKey, cash);
    refreshCashDisplay();
}
// Both go through updateInt: a store that has not read the saved balance yet adds the amount to it
// once it has, instead of replacing it with one computed from the default.
void GameData::addCash(int amount) {
    // For example, 300 added to the default 2500 shows 2800; if the saved balance then turns out
    // to be 10000, the same function gives 10300.
    prefs().updateInt(kCashKey, kDefaultCash,
                      [amount](int balance) { return state::addCash(balance, amount); });
    refreshCashDisplay();
}
bool GameData::spendCash(int price) {
    // Decides on the balance known now and refuses a negative price, so the negation below cannot
    // overflow. A price of 2500 on a balance of 2500 passes and leaves 0.
    if (!state::spendCash(getCash(), price)) return false;
    // Repeated on a saved balance that turns out smaller, the price takes it to 0, never below.
    prefs().updateInt(kCashKey, kDefaultCash,
                      [price](int balance) { return state::addCash(balance, -price); });
    refreshCashDisplay();
    return true;
}
int GameData::GetMusic() const {
    // Reads 1 until a value is stored, as the sound setting does; the other settings and the
    // progress values start at 0.
    return prefs().getInt("music", 1);
}
void GameData::SetMusic(int msc) {
    prefs().setInt("music", msc);
}
int GameData::GetSound() const {
    return prefs().getInt("sound", 1);
}
void GameData::SetSound(int snd) {
    prefs().setInt("sound", snd);
}
int GameData::getMode() const {
    return prefs().getInt("mode", 0);
}
void GameData::SetMode(int mode) {
    prefs().setInt("mode", mode);
}
int GameData::GetLevelMonster() const {
    return prefs().getInt("monster", 0);
}
void GameData::SetLevelMonster(int lvl) {
    prefs().setInt("monster", lvl);
}
int GameData::GetLevelminiTruck() const {
    return prefs().getInt("minitruck", 0);
}
void GameData::SetLevelminiTruck(int lvl) {
    prefs().setInt("minitruck", lvl);
}
int GameData::GetLevelEuroTruck() const {
    return prefs().getInt("truck", 0);
}
void GameData::SetLevelEuroTruck(int lvl) {
    prefs().setInt("truck", lvl);
}
// This value and getLevlCash have no setter here; state::recordLevelResult writes them under the
// same keys.
int GameData::getLevelStar(int lvl, int mode) const {
    return prefs().getInt(key("Stars", lvl, mode), 0);
}
int GameData::getLevlCash(int lvl, int mode) const {
    return prefs().getInt(key("xp", lvl, mode), 0);
}
void GameData::setTargetLevlCash(int lvl, int mode, int cash) {
    prefs().setInt(key("targetCash", lvl, mode), cash);
}
int GameData::getTargetLevlCash(int lvl, int mode) const {
    return prefs().getInt(key("targetCash", lvl, mode), 0);
}
void GameData::setTargetLevlStar(int lvl, int mode, int stars) {
    prefs().setInt(key("targetStar", lvl, mode), stars);
}
int GameData::getTargetLevlStar(int lvl, int mode) const {
    return prefs().getInt(key("targetStar", lvl, mode), 0);
}
int GameData::getLevlGold(int lvl) const {
    return prefs().getInt(key("gld", lvl), 0);
}
// Gives 0 for a car never bought and 3 after SetisPurchased, so callers must not compare with 1.
int GameData::GetisPurchased(int carIndex, int mode) const {
    return prefs().getInt(key("isPurchased", carIndex, mode), 0);
}
void GameData::SetisPurchased(int carIndex, int mode) {
    prefs().setInt(key("isPurchased", carIndex, mode), 3);
}
int GameData::GetSelectedCar(int mode) const {
    return prefs().getInt(key("selected", mode), 0);
}
// The key holds the mode alone, so each mode remembers one car and a new choice overwrites the
// last.
void GameData::SetSelectedCar(int carIndex, int mode) {
    prefs().setInt(key("selected", mode), carIndex);
}
int GameData::getMetrialID(int busid) const {
    return prefs().getInt(key("metrialTexture", busid), 0);
}
void GameData::setMetrialID(int busid, int metrialId) {
    prefs().setInt(key("metrialTexture", busid), metrialId);
}
int GameData::GetSelectedEnvironment(int lvl) const {
    return prefs().getInt(key("EnvironmentID", lvl), 0);
}
void GameData::SetSelectedEnvironment(int level, int env) {
    prefs().setInt(key("EnvironmentID", level), env);
}
int GameData::GetSelectedvehicleType(int lvl) const {
    return prefs().getInt(key("vehicleType", lvl), 0);
}
void GameData::SetSelectedvehicleType(int level, int type) {
    prefs().setInt(key("vehicleType", level), type);
}
int GameData::getLevelScore(int lvl) const {
    return prefs().getInt(key("levelScore", lvl), 0);
}
void GameData::SetLevelScore(int level, int score) {
    prefs().setInt(key("levelScore", level), score);
}
int GameData::getisFinishLevel() const {
    return prefs().getInt("isfinishlevel", 0);
}
void GameData::setisFinishLevel(int lvl) {
    prefs().setInt("isfinishlevel", lvl);
}
int GameData::getQualitySeting() const {
    return prefs().getInt("quality", 0);
}
void GameData::setQualitySetting(int qlty) {
    prefs().setInt("quality", qlty);
}
