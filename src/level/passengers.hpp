#pragma once
// A level's bus stops and the people at them: the per-level stop controller, the waiting and boarding
// passenger, the alighting passenger who pays the fare, and the tiny self-removal component.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

class ParkingManager;

// One per level, on the level's object beside its bays, so disabling the level disables both.
class levelHandler : public kb::Component {
  public:
    // Number of the last stop (from 1); nobody waits there.
    int totalPark = 0;
    // Passenger templates: body, Animator ("walk", "waving"), passengerMoveAndSite, lookAt.
    std::vector<kb::Engine::Template> characterPrefebs;
    // Spawn slots, four per stop: stop i uses 4(i-1) .. 4(i-1)+3.
    std::vector<kb::Ref<kb::GameObject>> positions;
    // The stop bays in stop order; one active at a time.
    std::vector<kb::Ref<kb::GameObject>> levelParking;
    // FIFO: how many were spawned at each stop whose boarding has not finished.
    std::vector<int> pasangerOnStop;
    // On board, in boarding order; inactive while seated.
    std::vector<kb::Ref<kb::GameObject>> passengerSit;
    // Stop-1 passengers until they are carried to stop 2; they go if the level is left first.
    std::vector<kb::Ref<kb::GameObject>> temoPassenger;
    kb::Ref<kb::GameObject> insObj{"insObj"};
    // Stops served in this run of the level.
    int levelparkingIndex = 0;
    // Shown once this level is completed.
    std::vector<kb::Ref<kb::GameObject>> levelToActivate;
    bool levelComplete = false;

    // Spawns the waiting passengers of stop i into its four slots (1 to 4 of them).
    void InstantiatePassanger(int i);
    // The stop sequence, started by name by the bay once the vehicle has been held in it.
    kb::Sequence dropPassenger();
    // Sends the passengers still waiting at the first stop away and forgets their count, as leaving
    // the level does: for a first bay hidden again before it was served (it spawns anew when shown).
    void clearWaiting();

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    ParkingManager& servedBay() const;
};

// A waiting passenger: waves when the vehicle's volume reaches it, walks in while boarding is open.
class passengerMoveAndSite : public kb::Component {
  public:
    std::vector<kb::Ref<kb::GameObject>> WayPoints;
    float Speed = 1.5f;
    int CurWaypoint = 0;
    kb::Vec3 Target{0.0f};
    kb::Vec3 MoveDirection{0.0f};
    kb::Vec3 Velocity{0.0f};
    kb::Ref<levelHandler> levelhandler{"levelhandler"};
    // Cleared when seated, so the passenger sits only once.
    bool isActive = true;

    void Sit();

  protected:
    void onTriggerEnter(const kb::Contact& contact) override;
    void onTriggerStay(const kb::Contact& contact) override;
};

// An alighting passenger: walks the drop path (paying on its fourth point), then a ground path away.
class passengerDrop : public kb::Component {
  public:
    float Speed = 1.5f;
    std::vector<kb::Ref<kb::GameObject>> WayPoints;
    std::vector<kb::Ref<kb::GameObject>> SecondWayPoints;
    int CurWaypoint = 0;
    int curWayPoint2 = 0;
    // Place in this stop's alighting order; picks the fare pop-up slot.
    int animId = 0;
    kb::Vec3 Target{0.0f};
    kb::Vec3 MoveDirection{0.0f};
    kb::Vec3 Velocity{0.0f};
    bool isActive = true;
    // The fare is still owed.
    bool isgetcahs = true;

    void getCash();
    void Sit();
    // The fare for a base amount and a vehicle: base times the vehicle's multiplier in single
    // precision, exact halves to the even neighbour.
    static int fare(int base, int carIndex);

  protected:
    void onEnabled() override;
    void onFrame() override;
};

// Removes its own object on a later frame.
class destroy : public kb::Component {
  public:
    kb::Sequence destroygameobject();

  protected:
    void onEnabled() override;
};
