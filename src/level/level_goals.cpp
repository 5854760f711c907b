#include "level/level_goals.hpp"

#include <cstdio>

#include "level/game_manager.hpp"
#include "level/passengers.hpp"
#include "level/vehicle_script.hpp"
#include "platform/core/engine.hpp"
#include "state/store_keys.hpp"

namespace {

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string LevelGoals::goalsLine(const LevelTargets& t) {
    std::string s = "Serve " + plural(t.stops, "stop", "stops") + "\n";
    s += "Collect " + std::to_string(t.scoreTotal) + " points";
    if (t.starTotal > 0) s += " and " + plural(t.starTotal, "star", "stars");
    s += "\nUnder " + plural(t.hitLimit, "hit", "hits") + ", then the finish";
    return s;
}

std::string LevelGoals::summaryLine(int stars, int starTotal, int fares, double seconds) {
    const int whole = seconds > 0.0 ? static_cast<int>(seconds) : 0;
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", whole / 60, whole % 60);
    return "Stars " + std::to_string(stars) + "/" + std::to_string(starTotal) + "   Fares " +
           std::to_string(fares) + "   Time " + time;
}

vehicleScript* LevelGoals::pickUps() const {
    kb::GameObject* bus = engine().findWithTag("Player");
    return bus ? bus->getComponent<vehicleScript>() : nullptr;
}

LevelTargets LevelGoals::targets() const {
    LevelTargets t;
    if (GameManager* gm = GameManager::Instance.get()) {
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

int LevelGoals::faresTaken() const {
    return keys::read(keys::cash) - startCash_;
}

double LevelGoals::secondsPlayed() const {
    return engine().time().time() - startTime_;
}

void LevelGoals::dismiss() {
    if (kb::GameObject* c = card.get()) c->setActive(false);
}

void LevelGoals::onStarted() {
    startCash_ = keys::read(keys::cash);
    startTime_ = engine().time().time();
    if (kb::Text* t = goalsText.get()) t->text = goalsLine(targets());
    if (kb::GameObject* c = card.get()) c->setActive(true);
}

void LevelGoals::onFrame() {
    kb::GameObject* c = card.get();
    if (!c || !c->activeSelf()) return;
    shown_ += engine().time().deltaTime();
    if (shown_ >= cardSeconds) dismiss();
}

void LevelSummary::onEnabled() {
    LevelGoals* g = goals.get();
    kb::Text* t = line.get();
    if (!g || !t) return;
    const vehicleScript* v = g->pickUps();
    t->text =
        LevelGoals::summaryLine(v ? v->star : 0, v ? v->starTotal : 0, g->faresTaken(), g->secondsPlayed());
}
