#pragma once
// Rewind: records the vehicle's pose every physics step and replays the poses backwards while the
// rewind control is held. It also decides every frame whether physics moves the body, so disabling it
// keeps a frozen vehicle frozen, and it carries the passengers' boarding and drop paths.

#include <deque>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace kb {
class Rigidbody;
}

// One recorded pose.
class PointInTime {
  public:
    kb::Vec3 position;
    kb::Quat rotation;

    PointInTime(kb::Vec3 _position, kb::Quat _rotation) : position(_position), rotation(_rotation) {}
};

class TimeBody : public kb::Component {
  public:
    bool isRewinding = false;
    // Seconds of driving kept.
    float recordTime = 10.0f;
    // Newest first; at most floor(recordTime / physics step) + 1 entries.
    std::deque<PointInTime> pointsInTime;
    // The physics body on the same object, taken at start.
    kb::Ref<kb::Rigidbody> rb{"rb"};
    // The most recently started TimeBody: the active vehicle's.
    static inline kb::Ref<TimeBody> Instance{"TimeBody.Instance"};
    // Boarding path (door into the vehicle) and drop path (inside to the kerb), scene content.
    std::vector<kb::Ref<kb::GameObject>> wp;
    std::vector<kb::Ref<kb::GameObject>> dropWP;

    void StartRewind();
    void StopRewind();
    void Rewind();
    void Record();

  protected:
    void onStarted() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDestroyed() override;
};
