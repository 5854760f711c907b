#include "screens/screen_specs.hpp"

namespace content::screens {
namespace {

using Kind = kb::ui::WidgetNeed::Kind;

}  // namespace

const kb::ui::ScreenSpec& pause() {
    static const kb::ui::ScreenSpec s{"pause",
                                      "PausePanel",
                                      {{"Title", Kind::Text, "Paused"},
                                       {"Resume", Kind::Button, "Resume"},
                                       {"Restart", Kind::Button, "Restart"},
                                       {"Menu", Kind::Button, "Menu"},
                                       {"SteeringCaption", Kind::Text, "STEERING"},
                                       {"SteerWheel", Kind::Button, "Wheel"},
                                       {"SteerArrows", Kind::Button, "Arrows"},
                                       {"SteerTilt", Kind::Button, "Tilt"}},
                                      true};
    return s;
}

const kb::ui::ScreenSpec& settings() {
    static const kb::ui::ScreenSpec s{"settings",
                                      "settingPannel",
                                      {{"Title", Kind::Text, "Settings"},
                                       {"btnSettingClose", Kind::Button, "\u2715"},
                                       {"SteeringCaption", Kind::Text, "STEERING"},
                                       {"btnWheel", Kind::Button, "Wheel"},
                                       {"btnArrow", Kind::Button, "Arrows"},
                                       {"btnTilt", Kind::Button, "Tilt"},
                                       {"TiltNote", Kind::Text, ""},
                                       {"musicOnOff", Kind::Button, ""},
                                       {"musicOnOff/State", Kind::Text, "ON"},
                                       {"soundOnOff", Kind::Button, ""},
                                       {"soundOnOff/State", Kind::Text, "ON"},
                                       {"btnSettingDone", Kind::Button, "Done"}},
                                      true};
    return s;
}

std::vector<kb::ui::ScreenSpec> all() {
    return {pause(), settings()};
}

}  // namespace content::screens
