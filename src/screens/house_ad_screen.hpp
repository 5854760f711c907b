#pragma once
// The house ads in the window: a banner along the bottom edge, and full-screen panels for the
// promotion and the video, drawn with widgets on a canvas above every scene's.

#include <memory>

#include "platform/ads/house_ads.hpp"
#include "platform/core/engine.hpp"

namespace content {

// Builds the house networks with the build's settings, installs them and hooks them into the frame.
// Returns the system so that tests can press the ads' buttons.
std::shared_ptr<kb::ads::HouseAds> installHouseAds(kb::Engine& engine);

}  // namespace content
