/*
 * Describes menu screens as data: which named widgets a screen has to offer, of what kind, and the
 * text listed with each. Nothing is built or shown here. The fixed screens are function-local
 * statics, constructed on the first call and returned by reference, so later calls share one
 * object. prompt is the exception and makes a new value per call, because its result depends on
 * the argument. all gathers copies into one list.
 */
#include "screens/screen_specs.hpp"

namespace content::screens {
namespace {

using Kind = kb::ui::WidgetNeed::Kind;

}  // namespace

// The steering choices are SteerWheel, SteerArrows and SteerTilt here but btnWheel, btnArrow and
// btnTilt in settings, so code that handles both panels needs both sets of names.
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
                                      true,
                                      ""};
    return s;
}

// A slash in a name leads from a widget to its child: musicOnOff is the button and
// musicOnOff/State the text inside it. The word ON belongs to the child, not to the button.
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
                                      true,
                                      ""};
    return s;
}

const kb::ui::ScreenSpec& quit() {
    static const kb::ui::ScreenSpec s{"quit",
                                      "quitPannel",
                                      {{"Title", Kind::Text, "Leave the game?"},
                                       {"Text", Kind::Text, "Your cash and buses are saved."},
                                       {"btnQuitYes", Kind::Button, "Quit"},
                                       {"btnQuitNo", Kind::Button, "Stay"}},
                                      true,
                                      ""};
    return s;
}

// The widget list is the same for each prompt; name goes only into the last field, so
// prompt("Prompt") and prompt("Other") differ in that field alone. Returning by value matters: a
// static here would keep the first name it was given.
kb::ui::ScreenSpec prompt(const std::string& name) {
    return {"prompt",
            "Prompt",
            {{"Title", Kind::Text, ""},
             {"Description", Kind::Text, ""},
             {"btnYes", Kind::Button, "Yes"},
             {"btnNo", Kind::Button, "No"}},
            true,
            name};
}

const kb::ui::ScreenSpec& menuLoading() {
    static const kb::ui::ScreenSpec s{"loading",
                                      "LoadingPanel",
                                      {{"Title", Kind::Text, "KERBSIDE"},
                                       {"Text", Kind::Text, "Loading the route"},
                                       {"Bar", Kind::Image, ""},
                                       {"Bar/Fill", Kind::Image, ""},
                                       {"Counter", Kind::Text, "0 %"}},
                                      true,
                                      ""};
    return s;
}

// One screen holds three popups, each listed as Kind::Any ahead of its own children. All three
// have a btnClosePopup, so the path in front of it is what tells them apart.
const kb::ui::ScreenSpec& freeCash() {
    static const kb::ui::ScreenSpec s{"free_cash",
                                      "popupFreeCash",
                                      {{"popupViewAddsConfirmation", Kind::Any, ""},
                                       {"popupViewAddsConfirmation/Title", Kind::Text, "Free cash"},
                                       {"popupViewAddsConfirmation/Text", Kind::Text, ""},
                                       {"popupViewAddsConfirmation/btnViewAdd", Kind::Button, "Watch"},
                                       {"popupViewAddsConfirmation/btnClosePopup", Kind::Button, "No thanks"},
                                       {"popupGetReward", Kind::Any, ""},
                                       {"popupGetReward/cash", Kind::Text, ""},
                                       {"popupGetReward/btnClosePopup", Kind::Button, "OK"},
                                       {"popupRewardNotAvailble", Kind::Any, ""},
                                       {"popupRewardNotAvailble/btnClosePopup", Kind::Button, "OK"}},
                                      true,
                                      ""};
    return s;
}

// prompt needs a name, so one sample covers the shared widget list. The braces copy each spec into
// the vector, so changing an element leaves the statics untouched. A new screen reaches this list
// only when it is named here.
std::vector<kb::ui::ScreenSpec> all() {
    return {pause(), settings(), quit(), prompt("Prompt"), menuLoading(), freeCash()};
}

}  // namespace content::screens
