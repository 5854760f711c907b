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

// A camera under `panel` looking at `target` from `from`, drawn over the menu's own cameras while the
// panel shows.
kb::GameObject* panelCamera(kb::Engine& e, kb::GameObject& panel, kb::Vec3 from, kb::Vec3 target);
// A platform for the models at `at`.
kb::GameObject* showroom(kb::Engine& e, const std::string& name, kb::Vec3 at);
const std::string& modeName(int mode);

void buildStorePanels(const ProgressionHost& host, ProgressionPanels& out);
void buildLevelPanel(const ProgressionHost& host, ProgressionPanels& out);
void buildGaragePanels(const ProgressionHost& host, ProgressionPanels& out);
void buildModePicker(const ProgressionHost& host, ProgressionPanels& out);

}  // namespace content::detail
