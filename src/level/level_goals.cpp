/*
 * Turns the level's targets into a goals card at the start and its outcome into a summary line at
 * the end. On start LevelGoals notes balance and time and writes the card's text; onFrame then
 * holds the card back until the way is clear, shows it and times it out. LevelSummary later asks
 * the same LevelGoals for the differences from those starting values.
 */
#include "level/level_goals.hpp"

#include <cstdio>

#include "level/game_manager.hpp"
#include "level/passengers.hpp"
#include "level/vehicle_script.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/rigidbody.hpp"
#include "state/game_data.hpp"
#include "state/store_keys.hpp"

namespace {

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string LevelGoals::goalsLine(const LevelTargets& t) {
    std::string s;
    // Mode changes only the first line. Mode 0 with 3 stops, 40 points, 1 star and a limit of 15
    // gives "Serve 3 stops", "Collect 40 points and 1 star", "Under 15 hits, then the finish".
    switch (t.mode) {
        case 1:
            s = "Park in " + plural(t.stops, "bay", "bays") + "\n";
            break;
        case 2:
            s = "Deliver the cargo to " + plural(t.stops, "stop", "stops") + "\n";
            break;
        case 3:
            s = "Couple the trailer, then " + plural(t.stops, "stop", "stops") + "\n";
            break;
        default:
            s = "Serve " + plural(t.stops, "stop", "stops") + "\n";
    }
    s += "Collect " + std::to_string(t.scoreTotal) + " points";
    if (t.starTotal > 0) s += " and " + plural(t.starTotal, "star", "stars");
    s += "\nUnder " + plural(t.hitLimit, "hit", "hits") + ", then the finish";
    return s;
}

std::string LevelGoals::summaryLine(int fares, double seconds) {
    // Fractions are cut and negative times become 0; 125.9 seconds read 2:05, and minutes run on
    // past 59.
    const int whole = seconds > 0.0 ? static_cast<int>(seconds) : 0;
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", whole / 60, whole % 60);
    return "Fares " + std::to_string(fares) + "   Time " + time;
}

vehicleScript* LevelGoals::pickUps() const {
    kb::GameObject* bus = engine().findWithTag("Player");
    return bus ? bus->getComponent<vehicleScript>() : nullptr;
}

// Whatever can't be found keeps its default from LevelTargets, and hitLimit is not looked up at
// all.
LevelTargets LevelGoals::targets() const {
    LevelTargets t;
    t.mode = GameData::Instance().getMode();
    if (GameManager* gm = GameManager::Instance.get()) {
        // A negative level turns into a huge index here and fails the bounds check below.
        const auto index = static_cast<std::size_t>(gm->localLevel);
        if (index < gm->levels.size() && gm->levels[index])
            if (const auto* handler = gm->levels[index]->getComponent<levelHandler>())
                t.stops = static_cast<int>(handler->levelParking.size());
    }
    if (const vehicleScript* v = pickUps()) {
        t.scoreTotal = v->scoreTotal;
        t.starTotal = v->starTotal;
    }
    return t;
}

// Compares stored balances, so a fare still counting up in GameManager is not included yet.
int LevelGoals::faresTaken() const {
    return keys::read(keys::cash) - startCash_;
}

double LevelGoals::secondsPlayed() const {
    return engine().time().time() - startTime_;
}

void LevelGoals::dismiss() {
    // Also cancels a card that has not been shown yet.
    waiting_ = false;
    if (kb::GameObject* c = card.get()) c->setActive(false);
}

void LevelGoals::onStarted() {
    startCash_ = keys::read(keys::cash);
    startTime_ = engine().time().time();
    if (kb::Text* t = goalsText.get()) t->text = goalsLine(targets());
    waiting_ = true;
}

// Without a tagged vehicle or a body the speed is 0, which counts as standing still.
float LevelGoals::vehicleSpeed() const {
    const kb::GameObject* bus = engine().findWithTag("Player");
    const kb::Rigidbody* body = bus ? bus->getComponent<kb::Rigidbody>() : nullptr;
    return body ? glm::length(body->velocity()) : 0.0f;
}

void LevelGoals::onFrame() {
    kb::GameObject* c = card.get();
    if (waiting_) {
        for (const auto& first : after)
            if (const kb::GameObject* o = first.get(); o && o->activeInHierarchy()) return;
        // Between restSpeed and driveSpeed a waiting card stays hidden and a shown one stays up,
        // so slow rolling doesn't make it flicker.
        if (vehicleSpeed() > restSpeed) return;
        waiting_ = false;
        if (c) c->setActive(true);
        return;
    }
    if (!c || !c->activeSelf()) return;
    shown_ += engine().time().deltaTime();
    if (shown_ >= cardSeconds || vehicleSpeed() > driveSpeed) dismiss();
}

void LevelSummary::onEnabled() {
    LevelGoals* g = goals.get();
    kb::Text* t = line.get();
    if (!g || !t) return;
    t->text = LevelGoals::summaryLine(g->faresTaken(), g->secondsPlayed());
}
