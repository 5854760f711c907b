/*
 * Plays a level as a state machine stepped by onFrame(): it waits out the intro, couples a trailer
 * if one is parked, then alternates between driving to a bay and waiting there until the finish
 * gives a verdict. nextLeg() picks the next target from stop_, builds its points with
 * approachPath() and hands them to the bus's ScriptedDriver; the step handlers then watch for
 * arrival, a timeout or a driver failure. Progress is read from the scene itself: the bays, HUD
 * panels, buttons and the vehicle script's counters. finish() ends the run, after which onFrame()
 * does nothing.
 */
#include "autopilot/autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "level/game_manager.hpp"
#include "level/parking.hpp"
#include "level/props.hpp"
#include "level/time_body.hpp"
#include "level/vehicle_script.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/scripted_driver.hpp"
#include "platform/vehicle/trailer.hpp"
#include "platform/vehicle/vehicle.hpp"
#include "scenes/level_fixture.hpp"
#include "state/global_constant.hpp"

namespace content {
namespace {

// Decides at the end of the intro whether there is hitching to do: one uncoupled trailer is
// enough.
bool parkedTrailer(const kb::Engine& engine) {
    for (const kb::Trailer* t : engine.findObjectsOfType<kb::Trailer>())
        if (!t->coupledTo()) return true;
    return false;
}

// Metres before the target where the sideways move is over and the offset stays at toOffset, so
// the vehicle comes in straight.
constexpr float kRunIn = 10.0f;

// The curve is flat at both ends, so a sideways move starts and ends parallel to the road. The
// clamp matters to callers: before a move begins t is negative and gives 0.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Indexed by `kind` in watchEvents(), so the order here and the numbers there must change
// together.
const char* kPickUpNames[] = {"small gem", "medium gem", "large gem", "extra-large gem", "star"};

}  // namespace

// Example: from 0 at offset 3 to 100 at offset 4, leave is 10 and enter is 16. The points return
// to offset 0 by 10, keep to it until 74, reach offset 4 at 90 and hold it to 100.
std::vector<kb::Vec3> approachPath(const RoadPath& path, float fromAt, float fromOffset, float toAt,
                                   float toOffset) {
    std::vector<kb::Vec3> out;
    const float enterEnd = toAt - kRunIn;
    const float leave = std::clamp(2.5f * std::fabs(fromOffset), 10.0f, 20.0f);
    const float enter = std::clamp(4.0f * std::fabs(toOffset), 12.0f, 30.0f);
    // Too short to return to the lane and leave it again: blend straight from one offset to the
    // other. With the offsets above and a target at 30, leaving ends at 10 but entering would
    // start at 4, so the direct blend is used.
    const bool direct = fromAt + leave > enterEnd - enter;
    // Starts a metre ahead because the vehicle already stands at fromAt.
    for (float s = fromAt + 1.0f; s < toAt; s += 1.0f) {
        float offset = toOffset;
        if (s < enterEnd) {
            if (direct) {
                offset = fromOffset +
                         (toOffset - fromOffset) * smooth((s - fromAt) / std::max(enterEnd - fromAt, 1.0f));
            } else if (s < fromAt + leave) {
                offset = fromOffset * (1.0f - smooth((s - fromAt) / leave));
            } else {
                offset = toOffset * smooth((s - (enterEnd - enter)) / enter);
            }
        }
        out.push_back(path.pose(s, offset).position);
    }
    // The loop stops short of toAt, so the exact target is added here. The result therefore has at
    // least one point, even when the target is less than a metre away.
    out.push_back(path.pose(toAt, toOffset).position);
    return out;
}

Autopilot* startAutopilot(kb::Engine& engine, std::function<void(const std::string&)> report) {
    if (!findGameplayBuild(engine)) return nullptr;
    auto* pilot = engine.createObject("Autopilot")->addComponent<Autopilot>();
    pilot->report = std::move(report);
    return pilot;
}

void Autopilot::say(const std::string& line) {
    if (report) report(line);
}

void Autopilot::onStarted() {
    const GameplayBuild& b = gameplayBuild(engine());
    layout_ = b.manager.required().localLevel;
    stops_ = static_cast<int>(b.plan(layout_).stops.size());
    say("layout " + std::to_string(layout_) + " \"" + b.plan(layout_).name + "\": " + std::to_string(stops_) +
        " stops, targets " + std::to_string(b.plan(layout_).scoreTarget) + " score, " +
        std::to_string(b.plan(layout_).starTarget) + " stars");
}

// Callers must return or break after this, as the step is already Done. The hit count is copied
// here so that hits() keeps its value at the verdict.
void Autopilot::finish(Verdict v, const std::string& why) {
    verdict_ = v;
    step_ = Step::Done;
    hits_ = GlobalConstant::hits;
    say("verdict: " + why + ", " + std::to_string(hits_) + " hits, " +
        std::to_string(static_cast<int>(std::lround(elapsed_))) + " s");
    const GameplayBuild& b = gameplayBuild(engine());
    if (kb::GameObject* bus = b.vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).get())
        if (auto* driver = bus->getComponent<kb::ScriptedDriver>()) driver->cancel();
}

// Finds events by comparing the scene with what the last call saw. Pick-ups taken between two
// calls make one line, named by their total gain, and a star takes precedence over a gem.
void Autopilot::watchEvents() {
    const GameplayBuild& b = gameplayBuild(engine());
    kb::GameObject& bus = b.vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).required();
    if (auto* script = bus.getComponent<vehicleScript>()) {
        if (script->gems != score_ || script->star != stars_) {
            const int gained = script->gems - score_;
            const bool star = script->star != stars_;
            // A gain of 50 without a new star gives 1, "medium gem"; a gain other than 25, 50 or
            // 75 falls to 3.
            const int kind = star ? 4 : gained == 25 ? 0 : gained == 50 ? 1 : gained == 75 ? 2 : 3;
            score_ = script->gems;
            stars_ = script->star;
            say("pick-up: " + std::string(kPickUpNames[kind]) + " +" + std::to_string(gained) + " (score " +
                std::to_string(score_) + "/" + std::to_string(script->scoreTotal) + ", stars " +
                std::to_string(stars_) + "/" + std::to_string(script->starTotal) + ")");
        }
    }
    GameManager& gm = b.manager.required();
    faresShown_.resize(gm.cashGameObjet.size(), false);
    for (std::size_t i = 0; i < gm.cashGameObjet.size(); ++i) {
        // Counts a fare when its object turns from hidden to shown, not while it stays up.
        // Recording the hidden state below lets the same object count again next time.
        const bool on = gm.cashGameObjet[i] && gm.cashGameObjet[i]->activeSelf();
        if (on && !faresShown_[i] && gm.cashText.size() > i && gm.cashText[i]) {
            ++fares_;
            say("fare: +" + gm.cashText[i]->text);
        }
        faresShown_[i] = on;
    }
}

// Call this only when the last drive is over, with stop_ already at the stop to drive to: the new
// path starts from at_ and offset_. After a turntable stop_ is unchanged, so the next call carries
// on to the same stop.
void Autopilot::nextLeg() {
    const GameplayBuild& b = gameplayBuild(engine());
    const BusRouteBuild& route = b.routes.at(static_cast<std::size_t>(layout_));
    const LevelPlan& plan = route.plan;
    const RoadPath path(plan.road);
    kb::GameObject& bus = b.vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).required();
    auto* driver = bus.getComponent<kb::ScriptedDriver>();
    if (!driver) driver = bus.addComponent<kb::ScriptedDriver>();
    const kb::GameObject& frame = route.route.required();

    float toAt = plan.finishAt + 15.0f;
    float toOffset = 0.0f;
    step_ = Step::ToFinish;
    if (stop_ < stops_) {
        toAt = route.stops[static_cast<std::size_t>(stop_)].at;
        toOffset = route.stops[static_cast<std::size_t>(stop_)].offset;
        step_ = Step::Leg;
    }
    // The target may lie past the road's end, by 30 m at most.
    toAt = std::min(toAt, path.length() + 30.0f);
    // A turntable on the way: drive onto its middle first.
    for (const PieceSpan& s : path.spans()) {
        const float middle = 0.5f * (s.from + s.to);
        // The margin past at_ keeps the turntable the bus is standing on from being chosen again
        // after its turn.
        if (s.piece->type == PieceType::Junction && s.piece->radius <= 0.0f &&
            s.piece->turn != Turn::Straight && middle > at_ + 1.0f && middle < toAt) {
            toAt = middle;
            toOffset = 0.0f;
            step_ = Step::Turning;
            // The heading where the piece ends is the way out, which stepTurning() turns the bus
            // to.
            pivotHeading_ = path.pose(s.to).heading;
            break;
        }
    }
    std::vector<kb::Vec3> points;
    // The road has no shape past its end, so the path goes on in a straight line from there. With
    // a road of 200 m and a target at 205, five points are added.
    if (toAt > path.length()) {
        points = approachPath(path, at_, offset_, path.length(), 0.0f);
        const RoadPose end = path.pose(path.length());
        for (float d = 1.0f; d <= toAt - path.length(); d += 1.0f)
            points.push_back(end.position + end.forward() * d);
    } else {
        points = approachPath(path, at_, offset_, toAt, toOffset);
    }
    RoadPose endPose = path.pose(std::min(toAt, path.length()));
    // A bay turned against the road: the run-in follows the bay's own line.
    if (step_ == Step::Leg) {
        const RouteStop& stop = route.stops[static_cast<std::size_t>(stop_)];
        endPose = RoadPose{stop.position, stop.heading};
        const bool turned = std::fabs(stop.heading - path.pose(stop.at).heading) > 0.01f;
        // Points are a metre apart, so rewriting the last ones at k metres behind the bay keeps
        // the spacing. A turned bay gets 22 of them: of 60 points, 38 to 59 are replaced, the
        // first lying 21 m before the bay.
        const std::size_t runIn = turned ? 22 : 10;
        for (std::size_t k = 0; k < points.size() && k < runIn; ++k)
            points[points.size() - 1 - k] = stop.position - endPose.forward() * static_cast<float>(k);
    }
    // Road and bay positions are in the route's own frame; this must come after the bay's points
    // are put in, so that all are moved to the world together.
    for (kb::Vec3& p : points) p = frame.transformPoint(p);
    const float heading = kb::ScriptedDriver::headingOf(frame.transformDirection(endPose.forward()));
    driver->driveAlong(points, heading);
    // The planned target, not the measured position, is where the next leg starts.
    at_ = toAt;
    offset_ = toOffset;
    stepSince_ = elapsed_;
}

// The fail or the complete panel is up: the level's verdict.
bool Autopilot::reachedVerdict(const GameplayBuild& b) {
    GameManager& gm = b.manager.required();
    // Failure is looked for first, so it wins if the complete panel is up as well.
    if (gm.failPanel && gm.failPanel->activeSelf()) {
        finish(Verdict::Failed, "failed (reason " + std::to_string(GlobalConstant::failReason) + ", score " +
                                    std::to_string(score_) + ", stars " + std::to_string(stars_) + ")");
        return true;
    }
    kb::GameObject* canvas = b.canvas.get();
    if (kb::GameObject* timeUp = canvas ? canvas->find("TimeUpPanel") : nullptr;
        timeUp && timeUp->activeSelf()) {
        finish(Verdict::Failed, "failed (the countdown ran out, score " + std::to_string(score_) + ")");
        return true;
    }
    kb::GameObject* complete = canvas ? canvas->find("CompletePanel") : nullptr;
    if (complete && complete->activeSelf()) {
        finish(Verdict::Complete, "complete (score " + std::to_string(score_) + ", stars " +
                                      std::to_string(stars_) + ", " + std::to_string(served_) +
                                      " stops served)");
        return true;
    }
    return false;
}

// Straight back until the fifth wheel is under the kingpin, stop, and press HITCH.
void Autopilot::stepHitching(kb::GameObject& bus, kb::GameObject* canvas) {
    auto* vehicle = bus.getComponent<kb::Vehicle>();
    if (!vehicle) return;
    // Backs up a little each frame until the trailer is in reach; the 30 s limit applies only to
    // this part.
    if (!kb::trailerInReach(engine(), *vehicle)) {
        vehicle->setScriptedInput({.throttle = 0.3f, .reverse = true});
        if (elapsed_ - stepSince_ > 30.0) finish(Verdict::Stalled, "could not back under the trailer");
        return;
    }
    vehicle->setScriptedInput({.brake = 1.0f});
    // Still rolling: keep braking and look again next frame.
    if (std::fabs(vehicle->speed()) > 0.05f) return;
    kb::GameObject* controls = canvas ? canvas->find("MobileControls") : nullptr;
    kb::GameObject* hitch = controls ? controls->find("AttachTrailer") : nullptr;
    kb::Button* button = hitch ? hitch->getComponent<kb::Button>() : nullptr;
    // The click happens inside this test, and the coupling must show directly after it.
    if (!button || !button->click() || !kb::trailerOf(engine(), *vehicle)) {
        finish(Verdict::Stalled, "the HITCH control did not couple the trailer");
        return;
    }
    say("trailer coupled");
    // Drops the full brake set above before nextLeg() gives the bus to the ScriptedDriver.
    vehicle->clearScriptedInput();
    nextLeg();
}

// On the turntable: hold its button until the bus faces the road's next heading.
void Autopilot::stepTurning(const BusRouteBuild& route, kb::GameObject& bus, kb::GameObject* canvas,
                            kb::ScriptedDriver* driver, bool stuck) {
    if (!driver || !driver->arrived()) {
        if (stuck) finish(Verdict::Stalled, "could not reach the turntable");
        return;
    }
    kb::GameObject* buttons = canvas ? canvas->find("RotateButtons") : nullptr;
    if (!buttons || !buttons->activeInHierarchy()) return;
    auto* press =
        buttons->find("RotateDown") ? buttons->find("RotateDown")->getComponent<kb::Button>() : nullptr;
    auto* release =
        buttons->find("RotateUp") ? buttons->find("RotateUp")->getComponent<kb::Button>() : nullptr;
    auto* rotate = buttons->getComponent<rotateWithbuttons>();
    if (!press || !release || !rotate) return;
    const kb::GameObject& frame = route.route.required();
    const float want = kb::ScriptedDriver::headingOf(
        frame.transformDirection(RoadPose{kb::Vec3{0.0f}, pivotHeading_}.forward()));
    // Wraps the difference into -180 to 180, so the turn is measured across north: a bus at 350
    // wanting 10 gives 880, then 160, then -20.
    float diff = std::fmod(kb::ScriptedDriver::headingOf(bus.forward()) - want + 540.0f, 360.0f) - 180.0f;
    // istrue tells which button is due: press once while it is false and the bus is over 2 degrees
    // off, release once it is true and the bus is within 2.
    if (!rotate->istrue && std::fabs(diff) > 2.0f) {
        press->click();
    } else if (rotate->istrue && std::fabs(diff) <= 2.0f) {
        release->click();
        say("turntable: turned to " + std::to_string(static_cast<int>(std::lround(want))) + " degrees");
        nextLeg();
    }
}

void Autopilot::onFrame() {
    if (step_ == Step::Done) return;
    elapsed_ += engine().time().deltaTime();
    if (elapsed_ > watchdogSeconds) {
        finish(Verdict::Stalled, "stalled after " + std::to_string(static_cast<int>(elapsed_)) + " s");
        return;
    }
    const GameplayBuild& b = gameplayBuild(engine());
    const BusRouteBuild& route = b.routes.at(static_cast<std::size_t>(layout_));
    kb::GameObject& bus = b.vehicles.at(static_cast<std::size_t>(GlobalConstant::CarIndex)).required();
    // Comes before the verdict check so that pick-ups and fares from this frame are in the totals.
    watchEvents();

    if (reachedVerdict(b)) return;
    kb::GameObject* canvas = b.canvas.get();
    auto* driver = bus.getComponent<kb::ScriptedDriver>();
    // False while the bus has no ScriptedDriver yet, as before the first nextLeg().
    const auto stuck = [&] { return driver && driver->state() == kb::ScriptedDriver::State::Failed; };

    switch (step_) {
        case Step::Intro: {
            kb::GameObject* controls = canvas ? canvas->find("MobileControls") : nullptr;
            // Driving starts when the controls show, or after 12 s without them.
            if ((controls && controls->activeInHierarchy()) || elapsed_ > 12.0) {
                auto* vehicle = bus.getComponent<kb::Vehicle>();
                if (vehicle && vehicle->tuning().hasFifthWheel && parkedTrailer(engine())) {
                    step_ = Step::Hitching;
                    stepSince_ = elapsed_;
                    say("backing under the trailer");
                } else {
                    nextLeg();
                }
            }
            break;
        }
        case Step::Hitching:
            stepHitching(bus, canvas);
            break;
        case Step::Leg: {
            ParkingManager& bay = route.bays.at(static_cast<std::size_t>(stop_)).required();
            // Tested before the driver's state, so a bay that counts the bus as parked wins over a
            // failed drive. The 90 s run from the start of the leg, not from arrival.
            if (bay.FinisheD) {
                say("stop " + std::to_string(stop_ + 1) + ": parked");
                step_ = Step::Parking;
                stepSince_ = elapsed_;
            } else if (stuck() || (driver && driver->arrived() && elapsed_ - stepSince_ > 90.0)) {
                finish(Verdict::Stalled, "could not park at stop " + std::to_string(stop_ + 1));
            }
            break;
        }
        case Step::Parking: {
            // Served once the bus is released and, but for the last stop, the next bay is out.
            auto* timeBody = bus.getComponent<TimeBody>();
            const bool released = timeBody && timeBody->enabled();
            const bool last = stop_ + 1 == stops_;
            // Testing `last` first keeps the index from running past the final bay.
            const bool next =
                last || route.bays.at(static_cast<std::size_t>(stop_ + 1))->gameObject().activeInHierarchy();
            if (released && next && elapsed_ - stepSince_ > 2.5) {
                ++served_;
                say("stop " + std::to_string(stop_ + 1) + " served");
                // Must come before nextLeg(), which reads stop_ to choose the next bay or the
                // finish.
                ++stop_;
                nextLeg();
            } else if (elapsed_ - stepSince_ > 120.0) {
                finish(Verdict::Stalled, "stop " + std::to_string(stop_ + 1) + " never let the bus go");
            }
            break;
        }
        case Step::Turning:
            stepTurning(route, bus, canvas, driver, stuck());
            break;
        case Step::ToFinish:
            // While a complete sign exists but is hidden, arrival and failure are not looked at;
            // the verdict check and the watchdog still run.
            if (route.completeSign && !route.completeSign->activeSelf()) break;
            // A failed drive also goes on to Judging, since the bus may have got far enough for a
            // verdict.
            if (stuck() || (driver && driver->arrived())) step_ = Step::Judging, stepSince_ = elapsed_;
            break;
        case Step::Judging:
            // reachedVerdict() runs ahead of this switch, so a panel that comes up within the 5 s
            // ends the run first.
            if (elapsed_ - stepSince_ > 5.0) finish(Verdict::Stalled, "the finish gave no verdict");
            break;
        case Step::Done:
            break;
    }
}

}  // namespace content
