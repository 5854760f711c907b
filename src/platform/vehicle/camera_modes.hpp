#pragma once
// The driver's choice of view, on the driving camera rig beside its ChaseCamera: the chase view, a high
// overhead parking view over the vehicle and the point it is bound for, and a low bumper view. The
// choice lasts across runs in the preference store; only the player's own choice writes it.

#include <functional>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace kb {

enum class CameraView { Chase = 0, Overhead = 1, Bumper = 2 };
inline constexpr int kCameraViewCount = 3;

class CameraModes final : public Component {
  public:
    static constexpr const char* kViewKey = "CameraView";

    // Where the vehicle is bound (the active bay); the overhead view keeps it in frame when near.
    std::function<std::optional<Vec3>()> focus;
    float overheadHeight = 34.0f;
    // Farther than this from the vehicle, the focus is left out of the overhead frame.
    float focusReach = 45.0f;
    float bumperAhead = 5.6f;
    float bumperHeight = 2.4f;
    float followRate = 5.0f;

    CameraView view() const { return view_; }
    // The player's choice: applied and stored.
    void setView(CameraView view);
    // Chase → overhead → bumper → chase.
    void cycle();
    static const char* label(CameraView view);

  protected:
    void onCreated() override;
    void onLateFrame() override;

  private:
    void apply();
    CameraView view_ = CameraView::Chase;
    bool placed_ = false;
};

}  // namespace kb
