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
                                       {"Menu", Kind::Button, "Menu"}},
                                      true};
    return s;
}

std::vector<kb::ui::ScreenSpec> all() {
    return {pause()};
}

}  // namespace content::screens
