#pragma once
// A stop's parking bay: four corner triggers and two end markers set six flags; held for a second
// in the right direction, the bay freezes the vehicle, opens its door and starts the stop sequence.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/media/render_model.hpp"

class SoundManager;
class levelHandler;

class ParkingManager : public kb::Component {
  public:
    // The bay enabled most recently.
    static inline kb::Ref<ParkingManager> Instance{"ParkingManager.Instance"};

    // Corners touched by the vehicle's body volume.
    bool t1 = false;
    bool t2 = false;
    bool t3 = false;
    bool t0 = false;
    // Nose in the front marker, tail in the back marker.
    bool tFront = false;
    bool tBack = false;
    // The wrong way round: nose in the back marker, tail in the front marker.
    bool tbackrevers = false;
    bool tfrontreverse = false;
    // Set by the stop sequence on the level's last stop; cleared when the bay is enabled.
    bool isLast = false;
    // Where alighting passengers walk away.
    std::vector<kb::Ref<kb::GameObject>> groundWP1;
    std::vector<kb::Ref<kb::GameObject>> groundWP2;
    std::vector<kb::Ref<kb::GameObject>> groundWP3;
    kb::Ref<levelHandler> levelhandler{"levelhandler"};
    kb::Ref<SoundManager> soundManager{"soundManager"};
    // All six position flags hold: the bay shows green.
    bool isFinish = false;
    // The hold check succeeded: the bay stops evaluating.
    bool FinisheD = false;
    // Guards against a second success of the many hold checks started while held.
    bool Score = false;
    kb::Ref<kb::MeshRenderer> ParkRenderer{"ParkRenderer"};
    kb::Ref<kb::GameObject> BusObj{"BusObj"};
    int parkingNo = 0;
    int levelNo = 0;

    // The hold check: one second of unbroken hold, then the vehicle is frozen and the stop begins.
    kb::Sequence CheckTimeToFinisheD();
    // Resets the bay; on the last stop it also completes and disables the level.
    void levelComplete();

  protected:
    void onEnabled() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void paint(kb::Color color, bool emission);
    void freezeVehicle();
};

// A corner of the bay: its flag follows the vehicle's body volume ("collider") in physics steps.
class ParkingTrigger : public kb::Component {
  public:
    // Which corner, 1..4 (t0..t3); any other number sets nothing.
    int tNum = 0;
    kb::Ref<ParkingManager> tManager{"tManager"};

  protected:
    void onTriggerStay(const kb::Contact& contact) override;
    void onTriggerExit(const kb::Contact& contact) override;

  private:
    void setFlag(bool value);
};

enum class TriggerType { Front = 0, Back = 1 };

// An end marker: which of the vehicle's nose and tail volumes is inside it, and its guide arrow.
class TriggerFrontBack : public kb::Component {
  public:
    kb::Ref<ParkingManager> manager{"manager"};
    TriggerType triggerType = TriggerType::Front;
    kb::Ref<kb::GameObject> arrow{"arrow"};

  protected:
    void onTriggerEnter(const kb::Contact& contact) override;
    void onTriggerExit(const kb::Contact& contact) override;

  private:
    void apply(const kb::Contact& contact, bool inside);
};
