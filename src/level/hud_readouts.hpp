#pragma once
// Readouts of the bus on the HUD: its speed and gear (D, N, R), reverse lights while it backs, and the
// hit counter's colour as the collision limit comes near. They only read the bus and the counters.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/tagged_object.hpp"
#include "platform/ui/widgets.hpp"

enum class Gear { Drive, Neutral, Reverse };

class HudReadouts : public kb::Component {
  public:
    kb::Ref<kb::Text> speedText{"HudReadouts.speedText"};
    kb::Ref<kb::Text> gearText{"HudReadouts.gearText"};
    kb::Ref<kb::Text> hitsText{"HudReadouts.hitsText"};
    // Name of the lamp objects on each vehicle that glow while it reverses.
    const char* reverseLightName = "ReverseLight";

    // Gear from the signed forward speed (m/s) and whether the driver asks for reverse or throttle.
    static Gear gearOf(float forwardSpeed, bool reverseRequested, bool throttle);
    static const char* gearLabel(Gear gear);
    // White, then amber from 10 counted hits and red from 13.
    static kb::Color hitsColor(int hits);

    Gear gear() const { return gear_; }
    float speedKmh() const { return kmh_; }

  protected:
    void onLateFrame() override;

  private:
    void lightReverse(kb::GameObject& bus, bool on);
    Gear gear_ = Gear::Neutral;
    float kmh_ = 0.0f;
    kb::TaggedObject bus_{"Player", 1};
    kb::Ref<kb::GameObject> litBus_;
    bool lit_ = false;
};
