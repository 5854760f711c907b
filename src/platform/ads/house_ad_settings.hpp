#pragma once
// How the desktop build's house ads behave: each network's load time and fill rate, the videos'
// lengths, how often a full-screen ad may come and the promotion's texts (read from the build's
// configuration).

#include <string>

namespace kb::ads {

struct HouseNetworkSettings {
    double loadSeconds = 2.0;
    // The share of loads that fill, 0..1; spread evenly rather than drawn, so a run is repeatable.
    double fillRate = 1.0;
};

struct HouseAdSettings {
    HouseNetworkSettings networkA, networkB, networkC;
    double rewardedVideoSeconds = 15.0;
    double videoSeconds = 15.0;  // network B's default slot, skippable
    // Room to play: no network is ready with a full-screen ad (interstitial or video) before this many
    // seconds of play in a run, nor sooner than `fullScreenIntervalSeconds` after the last one. Play is
    // the time the game runs, not the time an ad holds it. A rewarded video, which the player asks for,
    // is not held back, but it counts as the last full-screen ad.
    double firstFullScreenSeconds = 120.0;
    double fullScreenIntervalSeconds = 120.0;
    std::string promotionTitle = "More city routes";
    std::string promotionText = "Drive the night bus, the snow line and the airport shuttle.";
    // Where the promotion's button leads (the build's more-games link); empty: no button.
    std::string promotionLink;
};

}  // namespace kb::ads
