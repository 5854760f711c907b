#include "autopilot/human_driver.hpp"

#include <algorithm>
#include <cmath>

#include "autopilot/autopilot.hpp"
#include "platform/core/game_object.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/vehicle/on_screen_controls.hpp"
#include "scenes/level_fixture.hpp"
#include "screens/ui_style.hpp"
#include "world/pickups.hpp"
#include "world/road_path.hpp"

namespace content {
namespace {

constexpr const char* kLamps[6] = {"CornerLamp0", "CornerLamp1", "CornerLamp2",
                                   "CornerLamp3", "EndLamp4",    "EndLamp5"};
constexpr float kWheelTurns = 270.0f;  // the on-screen wheel's lock, degrees either way
constexpr float kWheelbase = 7.0f;     // what a bus driver's hands know
constexpr float kLock = 35.0f;

float cross2(kb::Vec2 a, kb::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

const kb::GameObject* named(const kb::Engine& engine, const char* name) {
    for (const kb::GameObject* o : engine.objects())
        if (o->name() == name && o->activeInHierarchy()) return o;
    return nullptr;
}

}  // namespace

HumanDriver* startHumanDriver(kb::Engine& engine, DriverScreen screen, std::uint64_t seed,
                              std::function<void(const std::string&)> report) {
    if (!findGameplayBuild(engine)) return nullptr;
    auto* driver = engine.createObject("HumanDriver")->addComponent<HumanDriver>();
    driver->screen = std::move(screen);
    driver->seed = seed;
    driver->report = std::move(report);
    return driver;
}

void HumanDriver::onStarted() {
    random_.seed(seed);
    const GameplayBuild& b = gameplayBuild(engine());
    // The layout on show.
    for (std::size_t i = 0; i < b.layouts.size(); ++i)
        if (b.layouts[i] && b.layouts[i]->activeInHierarchy()) layout_ = static_cast<int>(i);
    stops_ = static_cast<int>(b.plan(layout_).stops.size());
    if (report)
        report("layout " + std::to_string(layout_) + " \"" + b.plan(layout_).name +
               "\": " + std::to_string(stops_) + " stops, driven by hand");
}

kb::GameObject* HumanDriver::hud(const std::string& path) const {
    const GameplayBuild* b = findGameplayBuild(engine());
    kb::GameObject* canvas = b ? b->canvas.get() : nullptr;
    kb::GameObject* o = canvas ? canvas->find(path) : nullptr;
    return o && o->activeInHierarchy() ? o : nullptr;
}

kb::Vec2 HumanDriver::aim(kb::Vec2 at) {
    std::normal_distribution<float> scatter(0.0f, aimNoisePixels * 0.5f);
    return at + kb::Vec2{scatter(random_), scatter(random_)};
}

kb::GameObject* HumanDriver::shown(const std::string& name) const {
    const GameplayBuild* b = findGameplayBuild(engine());
    kb::GameObject* canvas = b ? b->canvas.get() : nullptr;
    if (!canvas) return nullptr;
    for (kb::GameObject* o : canvas->children())
        if (o->name() == name && o->activeInHierarchy()) return o;
    return nullptr;
}

bool HumanDriver::press(const std::string& path) {
    return press(hud(path));
}

bool HumanDriver::press(kb::GameObject* o) {
    if (!o || !screen.widget || !screen.touch) return false;
    const auto rect = screen.widget(*o);
    if (!rect) return false;
    const kb::Vec2 at = aim(rect->first);
    screen.touch(DriverScreen::Touch::Down, 3, at);
    screen.touch(DriverScreen::Touch::Up, 3, at);
    return true;
}

void HumanDriver::pedal(int which) {
    if (which == pedal_ || !screen.touch || !screen.widget) return;
    if (pedal_ != 0) screen.touch(DriverScreen::Touch::Up, 2, {0.0f, 0.0f});
    pedal_ = 0;
    if (which == 0) return;
    kb::GameObject* o = hud(which > 0 ? "MobileControls/AcceleratorPedal" : "MobileControls/BrakePedal");
    const auto rect = o ? screen.widget(*o) : std::nullopt;
    if (!rect) return;
    screen.touch(DriverScreen::Touch::Down, 2, aim(rect->first));
    pedal_ = which;
}

void HumanDriver::steerTo(float steer) {
    kb::GameObject* o = hud("MobileControls/SteeringWheel");
    const auto rect = o && screen.widget ? screen.widget(*o) : std::nullopt;
    if (!rect || !screen.touch) return;
    const kb::Vec2 centre = rect->first;
    const float radius = rect->second.x * 0.38f;
    auto rim = [&](float degrees) {
        const float a = glm::radians(90.0f + degrees);
        return aim(centre + kb::Vec2{std::cos(a), -std::sin(a)} * radius);
    };
    if (!wheelHeld_) {
        screen.touch(DriverScreen::Touch::Down, 1, rim(0.0f));
        wheelHeld_ = true;
        wheelDegrees_ = 0.0f;
    }
    // A right turn turns the wheel clockwise: negative degrees. Hands move a bounded way per frame, by
    // how far the wheel as drawn is from where they want it: a finger that slips at the lock (the
    // wheel stops there, the finger goes on a little) is made good by the eye.
    const float wanted = -std::clamp(steer, -1.0f, 1.0f) * kWheelTurns;
    const auto* drawn = o->getComponent<kb::SteeringWheel>();
    const float shown = drawn ? drawn->rotation() : wheelDegrees_;
    wheelDegrees_ += std::clamp(wanted - shown, -40.0f, 40.0f);
    screen.touch(DriverScreen::Touch::Move, 1, rim(wheelDegrees_));
}

HumanDriver::Sight HumanDriver::look() const {
    Sight s;
    s.at = elapsed_;
    if (kb::GameObject* speed = hud("HUD/SpeedGauge/Speed"))
        if (auto* t = speed->getComponent<kb::Text>()) s.speedKmh = std::strtof(t->text.c_str(), nullptr);
    if (kb::GameObject* gear = hud("HUD/SpeedGauge/Gear"))
        if (auto* t = gear->getComponent<kb::Text>(); t && t->text == "R") s.speedKmh = -s.speedKmh;
    if (kb::GameObject* hint = hud("HUD/ParkHint/Text"))
        if (auto* t = hint->getComponent<kb::Text>()) s.hint = t->text;
    s.holding = hud("HUD/HoldRing") != nullptr;
    s.turnButtons = shown("RotateButtons") != nullptr;
    if (const kb::Camera* camera = kb::Camera::main())
        for (const kb::GameObject* o : engine().objects()) {
            if (!o->activeInHierarchy()) continue;
            bool gem = false;
            for (PickUp kind :
                 {PickUp::SmallGem, PickUp::MediumGem, PickUp::LargeGem, PickUp::ExtraLargeGem, PickUp::Star})
                gem = gem || o->tag() == pickUpTag(kind);
            if (!gem) continue;
            const auto at = camera->toScreen(o->position(), screen.size);
            if (at && at->x >= 0 && at->y >= 0 && at->x <= screen.size.x && at->y <= screen.size.y)
                s.pickUps.push_back(o->position());
        }
    if (kb::GameObject* hitch = hud("MobileControls/AttachTrailer"))
        if (const auto* face = hitch->getComponent<kb::Image>())
            s.hitchLit = std::fabs(face->color.b - ui::kAccent.b) < 0.05f;
    if (kb::GameObject* box = shown("TrailerHint"))
        if (kb::GameObject* text = box->find("Text"))
            if (const auto* t = text->getComponent<kb::Text>())
                s.trailerHint = t->text.empty() ? " " : t->text;
    for (const char* name : kLamps)
        if (const kb::GameObject* lamp = named(engine(), name))
            if (const auto* mesh = lamp->getComponent<kb::MeshRenderer>(); mesh && mesh->material())
                s.lampsLit += mesh->material()->color().g > 0.9f ? 1 : 0;

    const kb::GameObject* bus = engine().findWithTag("Player");
    if (!bus) return s;
    s.busAt = bus->position();
    s.busAhead = bus->forward();
    // The bus against the outline, as the top view shows them: the outline's nose and tail edges, the
    // drawn bus's nose and tail, measured in the outline's own length.
    const kb::Camera* camera = kb::Camera::main();
    const kb::GameObject* tail = named(engine(), "TargetOutline2");
    const kb::GameObject* nose = named(engine(), "TargetOutline3");
    s.bayOut = tail && nose;
    if (!camera || !tail || !nose || camera->gameObject().forward().y > -0.95f) return s;
    const float length = glm::length(nose->position() - tail->position());
    const auto n = camera->toScreen(nose->position(), screen.size);
    const auto t = camera->toScreen(tail->position(), screen.size);
    const auto bn = camera->toScreen(bus->transformPoint({0.0f, 0.0f, length * 0.5f}), screen.size);
    const auto bt = camera->toScreen(bus->transformPoint({0.0f, 0.0f, -length * 0.5f}), screen.size);
    if (!n || !t || !bn || !bt || length < 1.0f) return s;
    const auto onScreen = [&](kb::Vec2 p) {
        return p.x >= 0 && p.y >= 0 && p.x <= screen.size.x && p.y <= screen.size.y;
    };
    if (!onScreen(*n) || !onScreen(*t)) return s;
    const float scale = glm::length(*n - *t) / length;
    const kb::Vec2 up = glm::normalize(*n - *t);
    const kb::Vec2 right{-up.y, up.x};
    const kb::Vec2 d = (*bn + *bt) * 0.5f - (*n + *t) * 0.5f;
    s.outline = true;
    // Across to the right and ahead along the bay (up the outline), in metres.
    s.inBay = kb::Vec2{glm::dot(d, right), glm::dot(d, up)} / scale;
    const kb::Vec2 b = glm::normalize(*bn - *bt);
    s.headingDegrees = glm::degrees(std::atan2(cross2(up, b), glm::dot(up, b)));
    return s;
}

void HumanDriver::planLeg() {
    const GameplayBuild& b = gameplayBuild(engine());
    const BusRouteBuild& route = b.routes.at(static_cast<std::size_t>(layout_));
    const RoadPath path(route.plan.road);
    const kb::GameObject& frame = route.route.required();
    float toAt = route.plan.finishAt + 20.0f;
    float toOffset = 0.0f;
    if (stop_ < stops_) {
        toAt = route.stops[static_cast<std::size_t>(stop_)].at;
        toOffset = route.stops[static_cast<std::size_t>(stop_)].offset;
    }
    toAt = std::min(toAt, path.length());
    // A turntable on the way (a junction with no bend to drive): this stretch ends on its middle.
    turnAhead_ = false;
    for (const PieceSpan& span : path.spans()) {
        const float middle = 0.5f * (span.from + span.to);
        if (span.piece->type == PieceType::Junction && span.piece->radius <= 0.0f &&
            span.piece->turn != Turn::Straight && middle > laneAt_ + 1.0f && middle < toAt) {
            toAt = middle;
            toOffset = 0.0f;
            turnAhead_ = true;
            turnCentre_ = frame.transformPoint(path.pose(middle).position);
            turnOut_ = frame.transformDirection(path.pose(span.to).forward());
            break;
        }
    }
    // The lane it sees, over to the bay's side for the stop, and on past it.
    lane_ = approachPath(path, laneAt_, laneOffset_, toAt, toOffset);
    const RoadPose end = path.pose(toAt, toOffset);
    for (float d = 1.0f; d <= 30.0f; d += 1.0f) lane_.push_back(end.position + end.forward() * d);
    for (kb::Vec3& p : lane_) p = frame.transformPoint(p);
    laneAt_ = toAt;
    laneOffset_ = toOffset;
}

void HumanDriver::finish(Verdict v, const std::string& why) {
    verdict_ = v;
    step_ = Step::Done;
    pedal(0);
    if (wheelHeld_ && screen.touch) screen.touch(DriverScreen::Touch::Up, 1, {0.0f, 0.0f});
    wheelHeld_ = false;
    // The counters in the HUD's bar, as they read at the end.
    std::string counters;
    for (const char* name : {"PickUpHud/GemsText", "PickUpHud/StarText", "PickUpHud/HitsText"})
        if (kb::GameObject* o = hud(name))
            if (const auto* t = o->getComponent<kb::Text>()) counters += " " + t->text;
    if (report)
        report("verdict: " + why + ", " + std::to_string(served_) + " stops served," + counters + ", " +
               std::to_string(static_cast<int>(std::lround(elapsed_))) + " s");
}

void HumanDriver::onFrame() {
    if (step_ == Step::Done) return;
    elapsed_ += engine().time().deltaTime();
    if (elapsed_ > watchdogSeconds) return finish(Verdict::Stalled, "stalled");
    if (hud("CompletePanel")) return finish(Verdict::Complete, "complete");
    if (hud("FailPanel")) return finish(Verdict::Failed, "failed");
    if (hud("TimeUpPanel")) return finish(Verdict::Failed, "failed: the countdown ran out");

    seen_.push_back(look());
    if (kb::GameObject* o = hud("PickUpHud/GemsText"))
        if (const auto* t = o->getComponent<kb::Text>(); t && t->text != points_) {
            if (!points_.empty() && report)
                report("points " + t->text + " after " + std::to_string(static_cast<int>(elapsed_)) + " s");
            points_ = t->text;
        }
    // It acts on what it saw a reaction time ago.
    while (seen_.size() > 1 && seen_[1].at <= elapsed_ - reactionSeconds) seen_.pop_front();
    if (seen_.front().at > elapsed_ - reactionSeconds) return;
    decide(seen_.front());
}

void HumanDriver::decide(const Sight& s) {
    const double inStep = elapsed_ - stepSince_;
    auto go = [&](Step next) {
        step_ = next;
        stepSince_ = elapsed_;
    };
    // Holds a speed (km/h, negative backwards) with the two pedals; 0 stops and lets the brakes hold.
    // Each pedal stops the bus rolling the other way and then drives its own way: the accelerator
    // stops a bus rolling back, the brake one rolling ahead.
    auto speed = [&](float target, float band = 1.5f) {
        const float v = s.speedKmh;
        if (target == 0.0f) return pedal(v > 0.5f ? -1 : v < -0.5f ? 1 : 0);
        if (target > 0.0f) return pedal(v < target - band ? 1 : v > target + band ? -1 : 0);
        return pedal(v > target + band ? -1 : v < target - band ? 1 : 0);
    };
    // Backing up along the outline: the tail leads, so the wheel turns the other way to bring the nose
    // straight. On a long way back it first swings the tail across towards the outline's middle line,
    // and straightens over the last metres, so the next go starts parallel and nearer.
    auto backStraight = [&] {
        const float across = std::clamp((retreat_ - 4.0f) / 4.0f, 0.0f, 1.0f);
        const float wanted = across * std::atan(std::clamp(s.inBay.x / 4.0f, -0.35f, 0.35f));
        const float off = glm::radians(s.headingDegrees) - wanted;
        steerTo(glm::degrees(std::atan(kWheelbase * off / 3.0f)) / kLock);
    };
    switch (step_) {
        case Step::Intro:
            if (hud("GoalsCard/GoalsOk") && inStep > 1.0) press("GoalsCard/GoalsOk");
            if (hud("MobileControls/SteeringWheel") && inStep > 1.5) go(Step::PickView);
            break;
        case Step::PickView: {
            kb::GameObject* label = hud("HUD/CameraView/Label");
            const auto* text = label ? label->getComponent<kb::Text>() : nullptr;
            const bool top = engine().findObjectOfType<kb::Camera>() && kb::Camera::main() &&
                             kb::Camera::main()->gameObject().forward().y < -0.95f;
            if (top && text && text->text.find("Top") != std::string::npos) {
                planLeg();
                drivingSince_ = elapsed_;
                go(s.trailerHint.empty() ? Step::Leg : Step::Hitch);
            } else if (inStep > 0.6) {
                press("HUD/CameraView");
                stepSince_ = elapsed_;
            }
            break;
        }
        case Step::Leg: {
            // Parked: the hold ring it was watching went, and the outline with it. An outline that only
            // slid off the screen while the ring was not up is no park.
            if (s.holding) lastHoldAt_ = elapsed_;
            const bool heldJustNow = lastHoldAt_ >= 0.0 && elapsed_ - lastHoldAt_ < 1.0;
            if (outlineWasShown_ && !s.outline && !s.holding && heldJustNow && inStep > 2.0) {
                if (stop_ == 0 && firstPark_ < 0.0) firstPark_ = elapsed_ - drivingSince_;
                if (report)
                    report("stop " + std::to_string(stop_ + 1) + ": parked after " +
                           std::to_string(static_cast<int>(std::lround(elapsed_ - drivingSince_))) + " s");
                outlineWasShown_ = false;
                speed(0.0f);
                steerTo(0.0f);
                go(Step::Parked);
                break;
            }
            outlineWasShown_ = outlineWasShown_ || (s.outline && !turnAhead_);
            if (!turnAhead_ && s.outline && glm::length(s.inBay) < 30.0f) {
                // Against the outline: onto its middle line, to its end, and still.
                const float remaining = -s.inBay.y;
                if (s.holding || s.lampsLit == 6) {
                    steerTo(0.0f);
                    speed(0.0f);
                    break;
                }
                // At the end of the outline and still, yet not in it: straight back and in again.
                const bool stuck = remaining < 0.25f && std::fabs(s.speedKmh) < 0.5f;
                stuckSince_ = stuck ? (stuckSince_ < 0.0 ? elapsed_ : stuckSince_) : -1.0;
                if (stuckSince_ >= 0.0 && elapsed_ - stuckSince_ > 1.5) {
                    retreat_ = 8.0f;
                    stuckSince_ = -1.0;
                    if (report) report("stop " + std::to_string(stop_ + 1) + ": backing up for another go");
                }
                if (retreat_ > 0.0f) {
                    backStraight();
                    speed(-4.0f);
                    retreat_ -= std::fabs(std::min(s.speedKmh, 0.0f)) / 3.6f *
                                static_cast<float>(engine().time().deltaTime());
                    break;
                }
                if (s.hint.rfind("back up", 0) == 0) {
                    // Told to back up so far: all the way, whatever the hint says on the way back.
                    const float told = std::strtof(s.hint.c_str() + 7, nullptr);
                    retreat_ = std::max(told, 2.0f) + 1.0f;
                    if (report)
                        report("stop " + std::to_string(stop_ + 1) + ": " + s.hint + " for another go");
                    break;
                }
                if (remaining < -0.35f) {
                    backStraight();
                    speed(std::fabs(s.speedKmh) < 0.6f && remaining > -0.8f ? -3.0f : -4.0f);
                    break;
                }
                const float look = std::clamp(4.0f + std::fabs(s.speedKmh) * 0.5f, 5.0f, 10.0f);
                const float alpha = std::atan2(-s.inBay.x, look) - glm::radians(s.headingDegrees);
                const float wheel = glm::degrees(std::atan(2.0f * kWheelbase * std::sin(alpha) / look));
                steerTo(wheel / kLock);
                // Slow while still well to the side: the wheel turns further at walking pace.
                const float pace = std::fabs(s.inBay.x) > 0.5f ? 6.0f : 14.0f;
                speed(remaining < 0.25f ? 0.0f : std::clamp(remaining * 1.1f, 3.0f, pace));
                break;
            }
            [[fallthrough]];
        }
        case Step::ToFinish: {
            if (lane_.empty()) break;
            if (turnAhead_ && s.turnButtons) {
                // On the turntable: it holds the bus, and the driving controls give way to its own.
                pedal(0);
                if (wheelHeld_ && screen.touch) screen.touch(DriverScreen::Touch::Up, 1, {0.0f, 0.0f});
                wheelHeld_ = false;
                turnRunning_ = false;
                lastTurnAt_ = -1.0;
                go(Step::Turning);
                break;
            }
            float pace = followLane(s);
            // Slowing to roll onto the turntable's middle, at walking pace over the last metres: the
            // turntable takes the controls away at its edge, and the bus rolls on from its middle
            // until it stops.
            float band = 1.5f;
            if (turnAhead_) {
                const float left = glm::dot(turnCentre_ - s.busAt, s.busAhead);
                pace = std::min(pace, std::clamp(left * 0.6f, 2.0f, pace));
                if (left < 12.0f) band = 0.7f;
            }
            speed(pace, band);
            if (step_ == Step::ToFinish && inStep > 120.0)
                finish(Verdict::Stalled, "never reached the finish");
            if (step_ == Step::Leg && inStep > 180.0)
                finish(Verdict::Stalled, "could not park at stop " + std::to_string(stop_ + 1));
            break;
        }
        case Step::Turning: {
            // Turn held until the bus faces the road out, let go a reaction time early by how fast it
            // turns; then on along the lane with the controls back.
            kb::Vec3 ahead{s.busAhead.x, 0.0f, s.busAhead.z};
            ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kb::kForward;
            const kb::Vec3 out = glm::normalize(kb::Vec3{turnOut_.x, 0.0f, turnOut_.z});
            const float left = glm::degrees(std::atan2(glm::cross(ahead, out).y, glm::dot(ahead, out)));
            float rate = 0.0f;
            if (lastTurnAt_ >= 0.0 && s.at > lastTurnAt_) {
                const float moved = std::fmod(std::fabs(left - lastTurnLeft_), 360.0f);
                rate = std::min(moved, 360.0f - moved) / static_cast<float>(s.at - lastTurnAt_);
            }
            lastTurnAt_ = s.at;
            lastTurnLeft_ = left;
            auto driveOff = [&] {
                if (report) report("turntable: turned to face the road out");
                planLeg();
                go(stop_ < stops_ ? Step::Leg : Step::ToFinish);
            };
            kb::GameObject* buttons = shown("RotateButtons");
            if (!turnRunning_) {
                if (std::fabs(left) <= 3.0f) {
                    driveOff();
                } else if (buttons && inStep > 0.8 && std::fabs(s.speedKmh) < 0.3f &&
                           press(buttons->find("RotateDown"))) {
                    turnRunning_ = true;
                }
            } else if (std::fabs(left) <= 2.0f + rate * static_cast<float>(reactionSeconds)) {
                if (buttons) press(buttons->find("RotateUp"));
                turnRunning_ = false;
                driveOff();
            }
            if (step_ == Step::Turning && inStep > 60.0)
                finish(Verdict::Stalled, "could not turn on the turntable");
            break;
        }
        case Step::Hitch: {
            // Backing under the trailer: HITCH lights when it is in reach; pressed before that, the
            // trailer's hint says how far is left. The hint goes once the trailer is coupled.
            if (s.trailerHint.empty()) {
                if (report) report("trailer coupled");
                hitchAskedAt_ = -1.0;
                go(Step::Leg);
                break;
            }
            steerTo(0.0f);
            const bool still = std::fabs(s.speedKmh) < 0.3f;
            const bool answered = hitchAskedAt_ >= 0.0 && s.at > hitchAskedAt_ + 0.1;
            if (hitchAskedAt_ >= 0.0 && !answered) {
                speed(0.0f);
                break;
            }
            if (answered) {
                hitchAskedAt_ = -1.0;
                const std::string& h = s.trailerHint;
                if (h.rfind("Back up closer", 0) == 0) {
                    const std::size_t colon = h.find(':');
                    backLeft_ =
                        colon == std::string::npos ? 1.0f : std::strtof(h.c_str() + colon + 1, nullptr);
                } else if (h.find("pull forward") != std::string::npos) {
                    backLeft_ = -0.4f;
                } else if (h.rfind("Line up", 0) == 0) {
                    backLeft_ = -3.0f;  // out and straight back in
                }
            }
            const float dt = static_cast<float>(engine().time().deltaTime());
            if (s.hitchLit) {
                speed(0.0f);
                if (still) press("MobileControls/AttachTrailer"), hitchAskedAt_ = elapsed_;
            } else if (backLeft_ > 0.1f) {
                speed(-std::clamp(backLeft_ * 2.0f, 1.5f, 5.0f));
                backLeft_ -= std::fabs(s.speedKmh) / 3.6f * dt;
            } else if (backLeft_ < -0.1f) {
                speed(std::clamp(-backLeft_ * 2.0f, 1.5f, 5.0f));
                backLeft_ += std::fabs(s.speedKmh) / 3.6f * dt;
            } else {
                speed(0.0f);
                if (still) press("MobileControls/AttachTrailer"), hitchAskedAt_ = elapsed_;
            }
            if (step_ == Step::Hitch && inStep > 60.0)
                finish(Verdict::Stalled, "could not couple the trailer");
            break;
        }
        case Step::Parked:
            speed(0.0f);
            steerTo(0.0f);
            // Served once the next bay's outline shows; after the last stop the finish is next.
            if (stop_ + 1 < stops_ ? (s.bayOut && inStep > 3.0) : inStep > 8.0) {
                ++served_;
                if (report) report("stop " + std::to_string(stop_ + 1) + " served");
                ++stop_;
                planLeg();
                go(stop_ < stops_ ? Step::Leg : Step::ToFinish);
            } else if (inStep > 120.0) {
                finish(Verdict::Stalled, "stop " + std::to_string(stop_ + 1) + " never let the bus go");
            }
            break;
        case Step::Done:
            break;
    }
}

// Along the lane: steers to a point a little ahead on it; the town pace, lower for bends.
float HumanDriver::followLane(const Sight& s) {
    std::size_t nearest = 0;
    float best = 1e9f;
    for (std::size_t i = 0; i < lane_.size(); ++i) {
        const float d = glm::length(lane_[i] - s.busAt);
        if (d < best) best = d, nearest = i;
    }
    const float look = std::clamp(6.0f + std::fabs(s.speedKmh) * 0.35f, 7.0f, 14.0f);
    std::size_t target = nearest;
    while (target + 1 < lane_.size() && glm::length(lane_[target] - s.busAt) < look) ++target;
    kb::Vec3 to = lane_[target] - s.busAt;
    const kb::Vec3 right = glm::normalize(glm::cross(kb::kUp, kb::Vec3{s.busAhead.x, 0.0f, s.busAhead.z}));
    // A gem or star drawn on the road just ahead and near the lane: through it.
    float nearestAhead = 1e9f;
    for (const kb::Vec3& p : s.pickUps) {
        const kb::Vec3 d = p - s.busAt;
        const float ahead = glm::dot(d, s.busAhead);
        const kb::Vec3 onLane = lane_[target] - s.busAt;
        const float off = glm::dot(d, right) - glm::dot(onLane, right) * std::clamp(ahead / look, 0.0f, 1.0f);
        if (ahead > 4.0f && ahead < 22.0f && std::fabs(off) < 6.0f && ahead < nearestAhead) {
            nearestAhead = ahead;
            to = d;
        }
    }
    const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, s.busAhead));
    const float wheel = glm::degrees(std::atan(2.0f * kWheelbase * std::sin(alpha) / look));
    steerTo(wheel / kLock);
    const float bend = std::fabs(glm::degrees(alpha));
    return bend > 20.0f ? 9.0f : bend > 10.0f ? 14.0f : 22.0f;
}

}  // namespace content
