#pragma once
// The controller of a level scene: picks a layout, places the vehicle, and serves the level's UI,
// the stops (fares, vehicle release), the bays (layouts off, hint) and the collision counter (fail).

#include <optional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/widgets.hpp"

class SoundManager;

class GameManager : public kb::Component {
  public:
    // The controller of the running level scene; set when it starts, missing once it is gone.
    static inline kb::Ref<GameManager> Instance{"GameManager.Instance"};

    // Level layouts (at least 12); each has a child "Spawn" with the vehicle's starting pose.
    std::vector<kb::Ref<kb::GameObject>> levels;
    // Vehicles by CarIndex; each carries a TimeBody and an Animator with "isOpen" (the door).
    std::vector<kb::Ref<kb::GameObject>> vehicles;
    // Fare pop-ups and their amount texts, one per passenger that can get off at one stop.
    std::vector<kb::Ref<kb::GameObject>> cashGameObjet;
    std::vector<kb::Ref<kb::Text>> cashText;
    // The minimap object; its canvas is what gets switched on and off.
    kb::Ref<kb::GameObject> miniMap{"miniMap"};
    kb::Ref<kb::GameObject> loadingPanel{"loadingPanel"};
    kb::Ref<kb::GameObject> toturialPanel{"toturialPanel"};
    kb::Ref<kb::Text> cashRewardText{"cashRewardText"};
    int localLevel = 0;
    int carIndex = 0;
    kb::Ref<SoundManager> soundManager{"soundManager"};
    kb::Ref<kb::GameObject> levelManager{"levelManager"};
    kb::Ref<kb::GameObject> pausePanel{"pausePanel"};
    kb::Ref<kb::GameObject> failPanel{"failPanel"};
    kb::Ref<kb::GameObject> infoPanel{"infoPanel"};
    kb::Ref<kb::GameObject> unlockBusInfo{"unlockBusInfo"};
    kb::Ref<kb::GameObject> CityEnvironment{"CityEnvironment"};
    bool IsTest = false;
    int testlevel = 0;
    int testVehicle = 0;
    // The layout the player picked for this run (level selection, the complete panel's Next), set by
    // the scene from the choice it was handed; none: a random one.
    std::optional<int> pickedLevel;
    // The vehicle notice is on screen.
    bool isActive = false;
    int targetFPS = 60;
    // Fares paid in this level so far, kept with the level's result when it is completed.
    int levelCash = 0;

    // UI controls.
    void gamePause();
    void gameResume();
    void restart();
    void nextLevel();
    void menu();
    void restVehicle();
    void MiniMapEnableDisable(bool isActive);
    void StartRewind();
    void StopRewind();

    // Called by the collision counter: failReason 2, fail panel shown.
    void levelFail();
    // Called by the passenger stops once boarding (or the last drop-off) is done.
    void activeVehicle();
    // Called by the parking bays.
    void disableLevel(int level);
    void disableAllLevel(int UnlickLevel);
    void info();
    // Called by an alighting passenger: show the fare in slot `index` and count it into the balance.
    void cashAnim(int index, int cash);
    void UnlockBus();
    void setfalse();

    // Timed sequences, started by name after themselves.
    kb::Sequence loadmenu();
    kb::Sequence levelCompleteMiniTruck(int cash);
    kb::Sequence disableCashAnim(int index);

  protected:
    void onCreated() override;
    void onEnabled() override;
    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void setMinimapCanvas(bool on);
    void playClick();
};
