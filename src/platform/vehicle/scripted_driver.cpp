/*
 * Drives a vehicle to a target pose, one physics step at a time. A new order only stores the
 * target and marks the plan stale; the next step that finds a vehicle builds the path, with an arc
 * length and a curvature for every point. Driving steps then locate the rear axle on that path and
 * derive steering and pedals from it. Arrival or a timeout ends the driving, after which the
 * brakes are held until a new order or a cancel.
 */
#include "platform/vehicle/scripted_driver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace kb {

// The rear axle follows a smooth curve (a Hermite segment leaving along the vehicle's heading and
// arriving along the target's, then a straight run-in) by pure pursuit; the speed follows a profile
// that brakes gently into the stop.

namespace {
constexpr float kSpacing = 0.5f;  // metres between points of the straight parts
constexpr int kCurveSamples = 80;
constexpr float kExtension = 25.0f;  // path beyond the stop, so the look-ahead stays aligned
constexpr float kStopSpeed = 0.05f;  // at rest

Vec3 flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

// Heading 0 points along +z and 90 along +x, matching headingOf().
Vec3 headingVector(float degrees) {
    const float r = glm::radians(degrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}
}  // namespace

float ScriptedDriver::headingOf(Vec3 forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

void ScriptedDriver::driveTo(Vec3 position, float headingDegrees) {
    targetPosition_ = position;
    targetHeading_ = headingDegrees;
    given_.clear();
    planned_ = false;
    elapsed_ = 0.0f;
    state_ = State::Driving;
}

void ScriptedDriver::driveAlong(const std::vector<Vec3>& path, float headingDegrees) {
    driveTo(path.empty() ? gameObject().position() : path.back(), headingDegrees);
    // Must come after driveTo(), which clears the given path. With fewer than two points plan()
    // falls back to its own curve.
    given_ = path;
}

void ScriptedDriver::cancel() {
    state_ = State::Idle;
    if (Vehicle* v = driven()) v->clearScriptedInput();
}

Vehicle* ScriptedDriver::driven() const {
    if (Vehicle* v = vehicle.get()) return v;
    return gameObject().getComponent<Vehicle>();
}

void ScriptedDriver::plan(const Vehicle& v) {
    const Vec3 start = flat(v.rearAxlePosition());
    Vec3 h0 = flat(v.gameObject().forward());
    h0 = glm::length(h0) > 1e-4f ? glm::normalize(h0) : kForward;
    endHeading_ = headingVector(targetHeading_);
    // The target is meant for the vehicle's origin, but the path guides the rear axle, so the end
    // point is shifted by the axle's offset.
    endPoint_ = flat(targetPosition_) + endHeading_ * v.tuning().rearAxle;

    const float reach = glm::length(endPoint_ - start);
    // A target 20 m away gets a 6 m straight run-in; from about 33 m on it stays at 10 m.
    const float runIn = std::min(10.0f, 0.3f * reach);
    const Vec3 pre = endPoint_ - endHeading_ * runIn;
    const float tangent = glm::length(pre - start);

    path_.clear();
    if (given_.size() >= 2) {
        // The origin's path moved back to the rear axle along its own direction at each point.
        path_.push_back(start);
        for (std::size_t i = 0; i < given_.size(); ++i) {
            const Vec3 a = flat(given_[i > 0 ? i - 1 : i]);
            const Vec3 b = flat(given_[i + 1 < given_.size() ? i + 1 : i]);
            Vec3 dir = b - a;
            dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : endHeading_;
            if (i + 1 == given_.size()) dir = endHeading_;
            const Vec3 p = flat(given_[i]) + dir * v.tuning().rearAxle;
            // Dropping points within 5 cm of the previous one avoids tiny segments, whose
            // directions would give false curvature.
            if (glm::length(p - path_.back()) > 0.05f) path_.push_back(p);
        }
        // Ends the path exactly on the stop, even when the last given point was dropped as too
        // close.
        path_.back() = endPoint_;
        extendAndMeasure();
        return;
    }
    for (int i = 0; i <= kCurveSamples; ++i) {
        const float t = static_cast<float>(i) / kCurveSamples;
        const float t2 = t * t;
        const float t3 = t2 * t;
        const float h00 = 2 * t3 - 3 * t2 + 1;
        const float h10 = t3 - 2 * t2 + t;
        const float h01 = -2 * t3 + 3 * t2;
        const float h11 = t3 - t2;
        path_.push_back(start * h00 + h0 * (tangent * h10) + pre * h01 + endHeading_ * (tangent * h11));
    }
    const int runInSteps = static_cast<int>(std::ceil(runIn / kSpacing));
    for (int k = 1; k <= runInSteps; ++k)
        path_.push_back(pre + endHeading_ * std::min(static_cast<float>(k) * kSpacing, runIn));
    extendAndMeasure();
}

void ScriptedDriver::extendAndMeasure() {
    // Remembered before the extension is added, because the stop lies here and not at the end of
    // the list.
    const std::size_t endIndex = path_.size() - 1;
    for (int k = 1; k * kSpacing <= kExtension; ++k)
        path_.push_back(endPoint_ + endHeading_ * (static_cast<float>(k) * kSpacing));

    arc_.assign(path_.size(), 0.0f);
    for (std::size_t i = 1; i < path_.size(); ++i)
        arc_[i] = arc_[i - 1] + glm::length(path_[i] - path_[i - 1]);
    endArc_ = arc_[endIndex];
    curve_.assign(path_.size(), 0.0f);
    for (std::size_t i = 1; i + 1 < path_.size(); ++i) {
        const Vec3 a = path_[i] - path_[i - 1];
        const Vec3 b = path_[i + 1] - path_[i];
        const float la = glm::length(a);
        const float lb = glm::length(b);
        if (la < 1e-5f || lb < 1e-5f) continue;
        const float turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
        // Turn angle over the mean length of both segments: 0.05 rad between 0.5 m segments gives
        // 0.1 per metre, a 10 m radius.
        curve_[i] = turn / (0.5f * (la + lb));
    }
    nearest_ = 0;
}

Vec3 ScriptedDriver::pointAt(float arc) const {
    if (arc <= 0.0f) return path_.front();
    // Finds the first point at or beyond the arc, so it and the one before enclose the wanted
    // spot. This relies on arc lengths never decreasing.
    auto it = std::lower_bound(arc_.begin(), arc_.end(), arc);
    if (it == arc_.end()) return path_.back();
    const auto i = static_cast<std::size_t>(it - arc_.begin());
    if (i == 0) return path_.front();
    const float span = arc_[i] - arc_[i - 1];
    const float t = span > 0 ? (arc - arc_[i - 1]) / span : 0.0f;
    return path_[i - 1] + (path_[i] - path_[i - 1]) * t;
}

float ScriptedDriver::curvatureAhead(float from, float span) const {
    float most = 0.0f;
    for (std::size_t i = nearest_; i < path_.size() && arc_[i] <= from + span; ++i)
        most = std::max(most, curve_[i]);
    return most;
}

void ScriptedDriver::onPhysicsStep() {
    if (state_ == State::Idle) return;
    Vehicle* v = driven();
    if (!v) return;
    VehicleInput in;
    if (state_ != State::Driving) {
        in.brake = 1.0f;
        in.handbrake = true;
        v->setScriptedInput(in);
        return;
    }
    if (!planned_) {
        plan(*v);
        planned_ = true;
    }
    elapsed_ += engine().time().fixedDeltaTime();
    if (elapsed_ > timeLimit) {
        log::warning("Scripted driver gave up on '" + v->gameObject().name() +
                     "': target not reached in time");
        state_ = State::Failed;
        return;
    }

    const Vec3 rear = flat(v->rearAxlePosition());
    const float speed = v->speed();

    // Where along the path the rear axle is: the closest point on the segments just ahead.
    float best = std::numeric_limits<float>::max();
    float s = arc_[nearest_];
    // The search starts at the last match and covers at most 60 segments, so progress never jumps
    // back or to a distant stretch that passes close by.
    const std::size_t last = std::min(nearest_ + 60, path_.size() - 1);
    for (std::size_t i = nearest_; i < last; ++i) {
        const Vec3 a = path_[i];
        const Vec3 ab = path_[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(rear - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(rear - (a + ab * t));
        if (d < best) {
            best = d;
            s = arc_[i] + t * std::sqrt(len2);
            nearest_ = i;
        }
    }
    float remaining = endArc_ - s;
    // Near the stop, distance is measured along the final heading; it turns negative once the axle
    // has passed the end, which selects the braking branch below.
    if (remaining < 3.0f) remaining = glm::dot(endPoint_ - rear, endHeading_);
    remaining_ = std::max(remaining, 0.0f);

    // Pure pursuit towards a point further along the path.
    const float lookAhead = std::clamp(3.0f + 0.5f * std::fabs(speed), 3.0f, 9.0f);
    const Vec3 local = glm::inverse(v->gameObject().rotation()) * (pointAt(s + lookAhead) - rear);
    const float alpha = std::atan2(local.x, local.z);
    // For a 6 m wheelbase and a 6 m look-ahead, a point 30 degrees to the side asks for a 45
    // degree wheel angle.
    const float wheelAngle = std::atan(2.0f * v->tuning().wheelbase() * std::sin(alpha) / lookAhead);
    in.steer = std::clamp(glm::degrees(wheelAngle) / v->maxSteerDegreesAt(speed), -1.0f, 1.0f);

    // Counts on 80% of the full deceleration as a margin: at 5 m/s with 5 m/s² it reserves about
    // 3.1 m instead of 2.5 m.
    const float brakingDistance = speed * speed / (2.0f * 0.8f * v->tuning().brakeDeceleration);
    if (remaining <= brakingDistance + 0.02f) {
        in.brake = 1.0f;
        in.steer = 0.0f;
        if (std::fabs(speed) < kStopSpeed) state_ = State::Arrived;
    } else {
        // The highest speed from which stoppingAccel still halts in the distance left: 1 m/s² over
        // 8.03 m allows 4 m/s.
        float wanted =
            std::min(cruiseSpeed, std::sqrt(2.0f * stoppingAccel * std::max(remaining - 0.03f, 0.0f)));
        const float bend = curvatureAhead(s, 12.0f);
        if (bend > 1e-4f) wanted = std::min(wanted, std::sqrt(lateralAccel / bend));
        // Keeps the vehicle creeping until the last 0.3 m, whatever the bend or stopping limit
        // says.
        if (remaining > 0.3f) wanted = std::max(wanted, 0.8f);
        const float error = wanted - speed;
        // Slightly too fast still gets light throttle, 0.11 at -0.15 m/s, so the pedals do not
        // alternate around the wanted speed.
        if (error >= -0.15f) {
            in.throttle = std::clamp(0.2f + 0.6f * error, 0.05f, 1.0f);
        } else {
            in.brake = std::clamp(-0.4f * error, 0.05f, 1.0f);
        }
    }
    v->setScriptedInput(in);
}

}  // namespace kb
