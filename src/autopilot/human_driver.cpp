#include "autopilot/human_driver.hpp"

#include <algorithm>
#include <cmath>

#include "autopilot/autopilot.hpp"
#include "platform/core/game_object.hpp"
#include "platform/media/render_model.hpp"
#include "platform/ui/widgets.hpp"
#include "scenes/level_fixture.hpp"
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

bool HumanDriver::press(const std::string& path) {
    kb::GameObject* o = hud(path);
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
    // A right turn turns the wheel clockwise: negative degrees. Hands move a bounded way per frame.
    const float wanted = -std::clamp(steer, -1.0f, 1.0f) * kWheelTurns;
    wheelDegrees_ += std::clamp(wanted - wheelDegrees_, -40.0f, 40.0f);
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
    if (report)
        report("verdict: " + why + ", " + std::to_string(served_) + " stops served, " +
               std::to_string(static_cast<int>(std::lround(elapsed_))) + " s");
}

void HumanDriver::onFrame() {
    if (step_ == Step::Done) return;
    elapsed_ += engine().time().deltaTime();
    if (elapsed_ > watchdogSeconds) return finish(Verdict::Stalled, "stalled");
    if (hud("CompletePanel")) return finish(Verdict::Complete, "complete");
    if (hud("FailPanel")) return finish(Verdict::Failed, "failed");

    seen_.push_back(look());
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
    auto speed = [&](float target) {
        const float v = s.speedKmh;
        if (target == 0.0f) return pedal(v > 0.5f ? -1 : v < -0.5f ? 1 : 0);
        if (target > 0.0f) return pedal(v < -0.5f ? -1 : v < target - 1.5f ? 1 : v > target + 1.5f ? -1 : 0);
        return pedal(v > 0.5f ? -1 : v > target + 1.5f ? -1 : v < target - 1.5f ? 1 : 0);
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
                go(Step::Leg);
            } else if (inStep > 0.6) {
                press("HUD/CameraView");
                stepSince_ = elapsed_;
            }
            break;
        }
        case Step::Leg: {
            // Parked: the hold ring went and the outline with it.
            if (outlineWasShown_ && !s.outline && !s.holding && inStep > 2.0) {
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
            outlineWasShown_ = outlineWasShown_ || s.outline;
            if (s.outline && glm::length(s.inBay) < 30.0f) {
                // Against the outline: onto its middle line, to its end, and still.
                const float remaining = -s.inBay.y;
                if (s.holding || s.lampsLit == 6) {
                    steerTo(0.0f);
                    speed(0.0f);
                    break;
                }
                if (s.hint.rfind("back up", 0) == 0 || remaining < -0.35f) {
                    steerTo(0.0f);
                    speed(std::fabs(s.speedKmh) < 0.6f && remaining > -0.8f ? -3.0f : -4.0f);
                    break;
                }
                const float look = std::clamp(4.0f + std::fabs(s.speedKmh) * 0.5f, 5.0f, 10.0f);
                const float alpha = std::atan2(-s.inBay.x, look) - glm::radians(s.headingDegrees);
                const float wheel = glm::degrees(std::atan(2.0f * kWheelbase * std::sin(alpha) / look));
                steerTo(wheel / kLock);
                speed(remaining < 0.25f ? 0.0f : std::clamp(remaining * 1.1f, 3.0f, 14.0f));
                break;
            }
            [[fallthrough]];
        }
        case Step::ToFinish: {
            // Along the lane: a point a little ahead on it, at a town pace that drops for bends.
            if (lane_.empty()) break;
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
            const kb::Vec3 right =
                glm::normalize(glm::cross(kb::kUp, kb::Vec3{s.busAhead.x, 0.0f, s.busAhead.z}));
            const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, s.busAhead));
            const float wheel = glm::degrees(std::atan(2.0f * kWheelbase * std::sin(alpha) / look));
            steerTo(wheel / kLock);
            const float bend = std::fabs(glm::degrees(alpha));
            speed(bend > 20.0f ? 9.0f : bend > 10.0f ? 14.0f : 22.0f);
            if (step_ == Step::ToFinish && inStep > 120.0)
                finish(Verdict::Stalled, "never reached the finish");
            if (step_ == Step::Leg && inStep > 180.0)
                finish(Verdict::Stalled, "could not park at stop " + std::to_string(stop_ + 1));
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

}  // namespace content
