#pragma once
// Where the vehicle is heading while it creeps up to the bay: flat dashes on the road along the path
// its two front corners (the back ones when reversing) will follow over the next few metres at the
// wheel angle it has now. Green where the path ends within the bay's width, amber where it does not.
// Standing still, it keeps to the way the vehicle last went. It only draws; nothing of it collides or
// changes how anything drives.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/tagged_object.hpp"
#include "platform/media/render_model.hpp"

namespace kb {
struct VehicleTuning;
}

// Where `point` of the vehicle (x across, z along its frame, metres) stands after its rear axle has
// rolled `travel` metres (negative: backwards) with the front wheels held at `steerDegrees` (positive
// to the right), in the vehicle's frame as it stands now.
kb::Vec2 pathPoint(const kb::VehicleTuning& tuning, float steerDegrees, kb::Vec2 point, float travel);

class PathGuide : public kb::Component {
  public:
    // The dashes, each a flat MeshRenderer sharing `paint`; the first half trace the left corner.
    std::vector<kb::Ref<kb::GameObject>> dashes;
    kb::MaterialRef paint;
    kb::Color inBay{0.15f, 0.95f, 0.3f, 0.8f};  // where the path ends within the bay's width
    kb::Color offBay{1.0f, 0.5f, 0.05f, 0.8f};  // and where it ends beside it
    float reach = 35.0f;                        // shown within this distance of the bay's marking (metres)
    float slowerThan = 12.0f / 3.6f;            // and below this speed (m/s)
    float ahead = 12.0f;                        // how far along the path it reaches (metres)

    bool showing() const { return showing_; }
    bool endsInBay() const { return endsInBay_; }

  protected:
    void onLateFrame() override;

  private:
    void show(bool on);

    kb::TaggedObject bus_{"Player", 1};
    bool showing_ = false;
    bool endsInBay_ = false;
    bool backward_ = false;
};

// Gives `guide` its dashes, `perSide` along each corner's path, hidden until the bay is near.
void buildPathGuide(kb::Engine& e, PathGuide& guide, int perSide = 8);
