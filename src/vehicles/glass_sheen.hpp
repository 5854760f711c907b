#pragma once
// Glass that catches the light: each pane of a vehicle reflects the sky more the flatter it is seen (and
// the light inside the vehicle shows through it when the scene lights its cabins), and the sun glints
// in it when the sun's reflection reaches the eye. Worked out per pane once a frame into the pane's glow,
// so drawing it costs nothing more than any other part; only looks: nothing else reads those colours.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/media/render_model.hpp"

namespace content {

class GlassSheen final : public kb::Component {
  public:
    struct Pane {
        kb::Ref<kb::GameObject> object;
        kb::Vec3 normal;  // its face, in its own frame (either way)
        kb::Ref<kb::MeshRenderer> mesh{"GlassSheen.mesh"};
    };
    std::vector<Pane> panes;

    // The glow last given to pane `i`.
    kb::Color glowOf(std::size_t i) const { return i < glows_.size() ? glows_[i] : kb::colors::black; }

  protected:
    void onLateFrame() override;

  private:
    std::vector<kb::Color> glows_;
    // Worked out every other frame: at the frame rates it is drawn at, the change between two is unseen.
    bool skip_ = false;
};

// Finds the glass parts under `vehicle` (drawn in the shared glass colour) and adds the sheen for them;
// none when it has no glass.
GlassSheen* addGlassSheen(kb::GameObject& vehicle);

}  // namespace content
