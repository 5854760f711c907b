#pragma once
// Plays the loaded level scene as a careful driver would, through the vehicle's input alone: waits for
// the intro, backs under the level's trailer and couples it, drives the road's line to each stop's bay and
// parks, waits while passengers get off and board, turns on turntables with their buttons, collects what lies
// on the line, and drives through the finish. It reports one line per event and ends with the level's
// verdict.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "world/road_path.hpp"

namespace kb {
class ScriptedDriver;
}

namespace content {

struct GameplayBuild;
struct BusRouteBuild;

// Points for the vehicle's origin along the road from `fromAt` to `toAt` (metres along), moving across
// from `fromOffset` out to the lane and over to `toOffset` for the last ten metres, which run straight.
std::vector<kb::Vec3> approachPath(const RoadPath& path, float fromAt, float fromOffset, float toAt,
                                   float toOffset);

class Autopilot final : public kb::Component {
  public:
    enum class Verdict { Running, Complete, Failed, Stalled };

    std::function<void(const std::string&)> report;  // one line per event
    double watchdogSeconds = 900.0;                  // of game time

    Verdict verdict() const { return verdict_; }
    int stopsServed() const { return served_; }
    int stopCount() const { return stops_; }
    int score() const { return score_; }
    int stars() const { return stars_; }
    int fares() const { return fares_; }
    int hits() const { return hits_; }  // counted collisions, at the verdict
    double seconds() const { return elapsed_; }

  protected:
    void onStarted() override;
    void onFrame() override;

  private:
    enum class Step { Intro, Hitching, Leg, Parking, Turning, ToFinish, Judging, Done };
    void say(const std::string& line);
    void watchEvents();
    void nextLeg();
    void finish(Verdict v, const std::string& why);
    bool reachedVerdict(const GameplayBuild& b);
    void stepHitching(kb::GameObject& bus, kb::GameObject* canvas);
    void stepTurning(const BusRouteBuild& route, kb::GameObject& bus, kb::GameObject* canvas,
                     kb::ScriptedDriver* driver, bool stuck);

    Step step_ = Step::Intro;
    Verdict verdict_ = Verdict::Running;
    int layout_ = 0;
    int stop_ = 0;  // the stop being driven to or served, from 0
    int stops_ = 0;
    int served_ = 0;
    int score_ = 0;
    int stars_ = 0;
    int fares_ = 0;
    int hits_ = 0;
    float at_ = 0.0f;      // where along the road the vehicle last stood still
    float offset_ = 0.0f;  // and how far across
    float pivotHeading_ = 0.0f;
    double elapsed_ = 0.0;
    double stepSince_ = 0.0;
    std::vector<bool> faresShown_;
};

// Adds the autopilot to the loaded level scene; none when no level scene is loaded.
Autopilot* startAutopilot(kb::Engine& engine, std::function<void(const std::string&)> report);

}  // namespace content
