#pragma once
// Every key the game keeps in the preference store, with its default: the one table of saved
// progress and settings. GameData reads and writes most of them; the components that keep their own
// key (the tutorial flag, the garage's next scene, the chest time, ...) reach the store through the
// helpers below, so no key or default is written anywhere else. scripts/check-layering refuses a
// store call outside src/state that does not name its key from here.

#include <string>
#include <string_view>

#include "platform/store/prefs.hpp"
#include "platform/vehicle/camera_modes.hpp"
#include "platform/vehicle/minimap.hpp"
#include "platform/vehicle/touch_input.hpp"

namespace keys {

// An int under a fixed name.
struct Int {
    const char* name;
    int fallback;
};

// A text under a fixed name; its default is given where it is read (the version's is the running one).
struct Text {
    const char* name;
};

// An int per index: the prefix followed by the decimal text of each argument, no separator.
struct IntFamily {
    const char* prefix;
    int fallback;
    std::string operator()(int a) const { return prefix + std::to_string(a); }
    std::string operator()(int a, int b) const { return prefix + std::to_string(a) + std::to_string(b); }
};

// Kept through GameData.
inline constexpr Int cash{"cash", 2500};
inline constexpr Int music{"music", 1};
inline constexpr Int sound{"sound", 1};
inline constexpr Int mode{"mode", 0};
inline constexpr Int levelMonster{"monster", 0};
inline constexpr Int levelMiniTruck{"minitruck", 0};
inline constexpr Int levelEuroTruck{"truck", 0};
inline constexpr IntFamily stars{"Stars", 0};                // + level + mode
inline constexpr IntFamily levelCash{"xp", 0};               // + level + mode
inline constexpr IntFamily targetCash{"targetCash", 0};      // + level + mode
inline constexpr IntFamily targetStar{"targetStar", 0};      // + level + mode
inline constexpr IntFamily gold{"gld", 0};                   // + level
inline constexpr IntFamily isPurchased{"isPurchased", 0};    // + vehicle + mode; 3 = owned
inline constexpr IntFamily selected{"selected", 0};          // + mode
inline constexpr IntFamily paint{"metrialTexture", 0};       // + vehicle, one for every mode
inline constexpr IntFamily environment{"EnvironmentID", 0};  // + level
inline constexpr IntFamily vehicleType{"vehicleType", 0};    // + level
inline constexpr IntFamily levelScore{"levelScore", 0};      // + level
inline constexpr Int finishedLevel{"isfinishlevel", 0};
inline constexpr Int quality{"quality", 0};

// Kept by their own components.
inline constexpr Int toturial{"toturial", 0};  // 2 once the tutorial was shown
inline constexpr Int bus1Notification{"Bus1Notification", 0};
inline constexpr Int bus2Notification{"Bus2Notification", 0};
inline constexpr Int sceneNo{"SceneNo", 0};  // the garage's next environment scene
inline constexpr Int isRated{"isRated", 0};
inline constexpr Text unlockChestTime{"UnlockChestTime"};  // tested for presence
inline constexpr Text version{"Version"};                  // default: the running version
inline constexpr Text moreGamesLinks{"MoreGamesLinks"};
inline constexpr Text moreGameImageLink{"MoreGameImageLink"};
// The vehicle package's own, named by the package and listed here so that the table is whole.
inline constexpr Int controlType{kb::VehicleTouchInput::kControlTypeKey, 0};  // 0 wheel, 1 arrows, 2 tilt
inline constexpr Int cameraView{kb::CameraModes::kViewKey, 0};
inline constexpr const char* minimapCameraHeight = kb::Minimap::kHeightKey;  // float, the minimap's own

inline int read(const Int& key) {
    return kb::prefs().getInt(key.name, key.fallback);
}
inline int read(const IntFamily& family, const std::string& key) {
    return kb::prefs().getInt(key, family.fallback);
}
inline void write(const Int& key, int value) {
    kb::prefs().setInt(key.name, value);
}
inline std::string read(const Text& key, std::string_view fallback = "") {
    return kb::prefs().getString(key.name, fallback);
}
inline void write(const Text& key, std::string_view value) {
    kb::prefs().setString(key.name, value);
}
inline bool stored(const Text& key) {
    return kb::prefs().hasKey(key.name);
}

}  // namespace keys
