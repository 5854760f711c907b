#pragma once
// What the level asks and how it went, in a player's words: a goals card at the start (stops to serve,
// the score and star targets, the hit limit), the reason on the fail panel and a summary on the
// complete panel (fares taken, time). It reads the level; it changes nothing of it.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class vehicleScript;

struct LevelTargets {
    int stops = 0;
    int scoreTotal = 0;
    int starTotal = 0;
    int hitLimit = 15;
    int mode = 0;  // the game mode: its vehicle and task name the stops
};

class LevelGoals : public kb::Component {
  public:
    // The goals card and its text; the card hides itself after `cardSeconds` or when dismissed.
    kb::Ref<kb::GameObject> card{"LevelGoals.card"};
    kb::Ref<kb::Text> goalsText{"LevelGoals.goalsText"};
    float cardSeconds = 7.0f;
    // Cards that go first (the tutorial): the goals card waits until none of them is up, so the start
    // shows one card at a time.
    std::vector<kb::Ref<kb::GameObject>> after;
    // Never over the street while the player drives: the card waits while the vehicle rolls faster
    // than `restSpeed` and goes once it drives off faster than `driveSpeed` (metres a second).
    float restSpeed = 0.3f;
    float driveSpeed = 2.0f;

    static std::string goalsLine(const LevelTargets& targets);
    // Fares and time; the panel's star row shows the stars.
    static std::string summaryLine(int fares, double seconds);

    LevelTargets targets() const;
    // Fares paid into the balance since the level started.
    int faresTaken() const;
    double secondsPlayed() const;
    vehicleScript* pickUps() const;
    // The player's vehicle's speed, metres a second.
    float vehicleSpeed() const;

    void dismiss();

  protected:
    void onStarted() override;
    void onFrame() override;

  private:
    int startCash_ = 0;
    double startTime_ = 0.0;
    float shown_ = 0.0f;
    bool waiting_ = false;
};

// On the complete panel: writes how the level went each time it opens.
class LevelSummary : public kb::Component {
  public:
    kb::Ref<LevelGoals> goals{"LevelSummary.goals"};
    kb::Ref<kb::Text> line{"LevelSummary.line"};

  protected:
    void onEnabled() override;
};
