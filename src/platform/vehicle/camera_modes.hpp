#pragma once
// The driver's choice of view, on the driving camera rig beside its ChaseCamera: the chase view, a high
// overhead parking view and a low bumper view. The overhead view keeps one height and turns only with
// the place the vehicle is bound for (its top is the way the bay faces), so distances can be judged; near
// that place it frames the place and the vehicle together. The choice lasts across runs in the
// preference store; only the player's own choice writes it.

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

    // Where the vehicle is bound (the active bay): its centre and the way it faces.
    struct Focus {
        Vec3 centre{0.0f};
        Vec3 ahead = kForward;
        // Half the place's length and width, metres: the view keeps all of it clear of the HUD.
        Vec2 reach{0.0f};
    };
    std::function<std::optional<Focus>()> focus;
    float overheadHeight = 40.0f;
    // The share of the overhead frame's half height (and width) the HUD leaves clear.
    float clearShare = 0.6f;
    // The overhead view looks this far right of (and ahead of) its centre, metres: the HUD's right
    // column is the wider one.
    Vec2 overheadShift{1.2f, 0.0f};
    // Nearer than this to the vehicle, the overhead view frames the focus and the vehicle together.
    float focusReach = 45.0f;
    // How fast the overhead view turns to a new focus's heading, degrees per second.
    float turnRate = 90.0f;
    // The bumper view stands this far behind the nose, at this height over the ground.
    float bumperBehindNose = 0.4f;
    float bumperHeight = 2.4f;
    float followRate = 5.0f;

    CameraView view() const { return view_; }
    // The player's choice: applied and stored.
    void setView(CameraView view);
    // Chase → overhead → bumper → chase.
    void cycle();
    static const char* label(CameraView view);
    // Where the overhead view is centred and which way its top points now.
    Vec3 overheadCentre() const { return centre_; }
    Vec3 overheadUp() const { return up_; }

  protected:
    void onCreated() override;
    void onLateFrame() override;

  private:
    void apply();
    Vec3 overheadTarget(const GameObject& followed);
    CameraView view_ = CameraView::Chase;
    bool placed_ = false;
    Vec3 centre_{0.0f};
    Vec3 up_ = kForward;
};

}  // namespace kb
