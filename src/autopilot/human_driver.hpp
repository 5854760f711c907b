#pragma once
// Plays the loaded level scene as a newcomer with a phone would: it looks at the screen and touches it.
// It reads the bus against the bay's outline in the top view it picks with the view button, the lamps,
// the hint and the speed gauge, and keeps to the road's lane as drawn; it acts only by pointer presses
// and drags on the steering wheel, the pedals and the buttons, each decision taken on what it saw a
// reaction time before, with a little scatter in where the finger lands. On a turntable it stops, holds
// the turn until the bus faces the road out and stops the turn; with a trailer to pull it backs up by
// what the HITCH control and its hint say, and presses HITCH. It reports one line per event and ends with
// the level's verdict (the complete or the fail panel).

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace content {

// The screen as the driver meets it: where a widget is drawn, and a finger's touches, all in window
// pixels (origin top left). The window's own pointer routing sits behind `touch`.
struct DriverScreen {
    enum class Touch { Down, Move, Up };
    kb::Vec2 size{540.0f, 960.0f};
    // The drawn centre and size of a widget, none while it is not drawn.
    std::function<std::optional<std::pair<kb::Vec2, kb::Vec2>>(const kb::GameObject&)> widget;
    std::function<void(Touch, long long pointer, kb::Vec2 pixel)> touch;
};

class HumanDriver final : public kb::Component {
  public:
    enum class Verdict { Running, Complete, Failed, Stalled };

    DriverScreen screen;
    std::function<void(const std::string&)> report;
    std::uint64_t seed = 1;
    double reactionSeconds = 0.25;
    float aimNoisePixels = 3.0f;
    double watchdogSeconds = 600.0;

    Verdict verdict() const { return verdict_; }
    // Game seconds from the start of driving to the first stop's bay holding the bus; < 0 until then.
    double firstParkSeconds() const { return firstPark_; }
    int stopsServed() const { return served_; }

  protected:
    void onStarted() override;
    void onFrame() override;

  private:
    // What it sees on one frame.
    struct Sight {
        double at = 0.0;
        float speedKmh = 0.0f;  // signed: the gear says which way
        bool outline = false;   // the bay's outline is on screen
        bool bayOut = false;    // a bay is out (its outline drawn, on screen or on the map)
        kb::Vec2 inBay{0.0f};   // the body's centre against the outline, metres: x right, y ahead
        float headingDegrees = 0.0f;
        int lampsLit = 0;
        bool holding = false;  // the hold ring is up
        std::string hint;
        kb::Vec3 busAt{0.0f};  // where it is on the road, for keeping to the lane
        kb::Vec3 busAhead{0.0f, 0.0f, 1.0f};
        bool turnButtons = false;       // the turntable's Turn and Stop are up
        bool hitchLit = false;          // HITCH shows the trailer in reach
        std::string trailerHint;        // none once the trailer is coupled
        std::vector<kb::Vec3> pickUps;  // gems and stars drawn on screen
    };
    enum class Step { Intro, PickView, Hitch, Leg, Turning, Parked, ToFinish, Done };

    Sight look() const;
    void decide(const Sight& s);
    void steerTo(float steer);
    void pedal(int which);  // -1 brake, 0 none, 1 gas
    bool press(const std::string& path);
    bool press(kb::GameObject* widget);
    // The first drawn child of the canvas of that name (a level can have several turntables).
    kb::GameObject* shown(const std::string& name) const;
    void planLeg();
    float followLane(const Sight& s);
    void finish(Verdict v, const std::string& why);
    kb::Vec2 aim(kb::Vec2 at);
    kb::GameObject* hud(const std::string& path) const;

    Step step_ = Step::Intro;
    Verdict verdict_ = Verdict::Running;
    std::mt19937_64 random_;
    std::deque<Sight> seen_;
    double elapsed_ = 0.0;
    double stepSince_ = 0.0;
    double drivingSince_ = -1.0;
    double firstPark_ = -1.0;
    int layout_ = 0;
    int stop_ = 0;
    int stops_ = 0;
    int served_ = 0;
    int pedal_ = 0;
    bool wheelHeld_ = false;
    float wheelDegrees_ = 0.0f;   // where the finger holds the rim, counter-clockwise from the top
    std::vector<kb::Vec3> lane_;  // the line it keeps to, in the world
    float laneAt_ = 0.0f;
    float laneOffset_ = 0.0f;
    kb::Vec3 outlineSeenAt_{0.0f};
    bool outlineWasShown_ = false;
    // A turntable ends this stretch of lane: where its middle is and the way the road leaves it.
    bool turnAhead_ = false;
    kb::Vec3 turnCentre_{0.0f};
    kb::Vec3 turnOut_{0.0f, 0.0f, 1.0f};
    bool turnRunning_ = false;
    double lastTurnAt_ = -1.0;
    float lastTurnLeft_ = 0.0f;
    // Backing under the trailer: metres still to go by the last reading of the hint.
    float backLeft_ = 0.0f;
    double hitchAskedAt_ = -1.0;
    // Stopped at the outline's end but not in it: metres to back up for another go.
    float retreat_ = 0.0f;
    std::string points_;  // the score counter as last read
    double stuckSince_ = -1.0;
    // When the hold ring was last up: the bay's parking is over when the ring and the outline go.
    double lastHoldAt_ = -1.0;
};

// Adds the driver to the loaded level scene; none when no level scene is loaded.
HumanDriver* startHumanDriver(kb::Engine& engine, DriverScreen screen, std::uint64_t seed,
                              std::function<void(const std::string&)> report);

}  // namespace content
