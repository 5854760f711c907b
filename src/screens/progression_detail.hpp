#pragma once
// Shared pieces of the progression panels' builders.

#include <string>

#include "platform/vehicle/vehicle_file.hpp"
#include "screens/progression_panels.hpp"
#include "screens/ui_style.hpp"

namespace content::detail {

// Far from anything else in the menu, so only the panels' own cameras see them.
inline constexpr kb::Vec3 kStoreShowroom{1000.0f, 0.0f, 0.0f};
inline constexpr kb::Vec3 kGarageShowroom{1100.0f, 0.0f, 0.0f};
using ui::kBannerStrip;

// A full-screen panel of the menu, inactive.
kb::GameObject* panel(kb::Engine& e, const std::string& name, kb::GameObject* parent, kb::Color backdrop);
// A named button of the panels, listed in `out`.
kb::Button* namedButton(ProgressionPanels& out, kb::Engine& e, const std::string& name,
                        kb::GameObject* parent, const std::string& caption, kb::Vec2 size, kb::Color color,
                        kb::Vec2 anchor, kb::Vec2 offset, float fontSize = 21.0f);
// A camera under `panel` looking at `target` from `from`, drawn over the menu's own cameras while the
// panel shows.
kb::GameObject* panelCamera(kb::Engine& e, kb::GameObject& panel, kb::Vec3 from, kb::Vec3 target);
// A platform for the models at `at`.
kb::GameObject* showroom(kb::Engine& e, const std::string& name, kb::Vec3 at);
// The header of a panel: its title and a back button named `back`.
kb::Button* header(ProgressionPanels& out, kb::Engine& e, kb::GameObject* panel, const std::string& title,
                   const std::string& back);
const std::string& modeName(int mode);

void buildStorePanels(const ProgressionHost& host, ProgressionPanels& out);
void buildLevelPanel(const ProgressionHost& host, ProgressionPanels& out);
void buildGaragePanels(const ProgressionHost& host, ProgressionPanels& out);
void buildModePicker(const ProgressionHost& host, ProgressionPanels& out);

}  // namespace content::detail
