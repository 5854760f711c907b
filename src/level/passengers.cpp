/*
 * Runs the passenger side of a level, from spawning at the stops to alighting, paying and removal.
 * The level handler spawns people into slots and queues their count; its stop sequence lets seated
 * riders off, then opens boarding through a global flag. Waiting passengers walk in while that
 * flag is set, and the last of the queued count to sit closes it and calls the vehicle's
 * activation. Riders stay inactive in the handler's list until a stop swaps their boarding
 * component for the alighting one. The seated counter must be reset at each stop, because boarding
 * ends on an exact match with the front of the queue.
 */
#include "level/passengers.hpp"

#include <glm/geometric.hpp>

#include "level/game_manager.hpp"
#include "level/parking.hpp"
#include "level/small_components.hpp"
#include "level/time_body.hpp"
#include "platform/core/random.hpp"
#include "platform/media/animation.hpp"
#include "platform/physics/rigidbody.hpp"
#include "state/global_constant.hpp"

namespace {

// Throws kb::MissingReference carrying the given label when the component is absent, so callers
// can use the reference without a null check.
template <class T>
T& requiredOn(const kb::GameObject& object, const char* what) {
    T* c = object.getComponent<T>();
    if (!c) throw kb::MissingReference(what);
    return *c;
}

using Path = std::vector<kb::Ref<kb::GameObject>>;

// The arrival distance must stay above zero: it keeps walkStep from normalizing a zero-length
// direction when the walker stands exactly on its point.
struct WalkRule {
    float arrival;
    // On the boarding and drop paths a passenger keeps its facing while it walks to the third and
    // fourth points (indices 2 and 3).
    bool keepFacingAt2And3;
};
constexpr WalkRule kBoarding{0.1f, true};
constexpr WalkRule kDropPath{0.05f, true};
constexpr WalkRule kGroundPath{0.1f, false};

// One step along a path, shared by boarding and alighting.
void walkStep(kb::GameObject& self, const Path& path, int& index, const WalkRule& rule, float speed,
              kb::Vec3& target, kb::Vec3& moveDirection, kb::Vec3& velocity) {
    // The index must be within the path, since at() throws otherwise; callers compare it with the
    // size first. On arrival only the index advances and the body keeps its current velocity, so
    // steering to the next point starts on the following call. The facing test sees the advanced
    // index: reaching point 1 makes it 2, and the turn is already skipped in that same step.
    kb::Rigidbody& body = requiredOn<kb::Rigidbody>(self, "Rigidbody");
    target = path.at(static_cast<std::size_t>(index))->position();
    moveDirection = target - self.position();
    velocity = body.velocity();
    if (glm::length(moveDirection) < rule.arrival) {
        ++index;
    } else {
        velocity = glm::normalize(moveDirection) * speed;
    }
    body.setVelocity(velocity);
    if (!(rule.keepFacingAt2And3 && (index == 2 || index == 3))) self.lookAt(target);
}

}  // namespace

// ---------------------------------------------------------------- levelHandler

void levelHandler::onEnabled() {
    levelComplete = false;
    levelParking.at(0)->setActive(true);
}

void levelHandler::onDisabled() {
    // The flag separates a completed level from one merely left: only completion shows the
    // follow-up objects. Waiting passengers are cleared either way.
    if (levelComplete) {
        levelComplete = false;
        for (const auto& level : levelToActivate) level->setActive(true);
    }
    clearWaiting();
}

void levelHandler::clearWaiting() {
    // The counts go together with the people, because a leftover count at the front of the queue
    // would be compared with the next boarding.
    for (const auto& waiting : temoPassenger) engine().destroy(waiting.get());
    temoPassenger.clear();
    pasangerOnStop.clear();
}

void levelHandler::InstantiatePassanger(int i) {
    if (i == totalPark) return;
    const int first = 4 * (i - 1);
    // The upper bound is exclusive, so for stop 2 first is 4 and end is 5 to 8: one to four
    // passengers, filling slots from 4 upwards.
    const int end = kb::Random::range(4 * i - 3, 4 * i + 1);
    pasangerOnStop.push_back(end - first);
    for (int k = first; k < end; ++k) {
        const int pick = kb::Random::range(0, static_cast<int>(characterPrefebs.size()));
        const kb::Engine::Template& prefab = characterPrefebs.at(static_cast<std::size_t>(pick));
        kb::GameObject& slot = positions.at(static_cast<std::size_t>(k)).required();
        // Top level, so a waiting passenger outlives its level's deactivation until removed on purpose.
        kb::GameObject* passenger = engine().instantiate(prefab, slot.position(), slot.rotation());
        insObj = passenger;
        requiredOn<passengerMoveAndSite>(*passenger, "characterPrefebs.passengerMoveAndSite").levelhandler =
            this;
        // Only first-stop passengers are recorded here, so clearWaiting removes no one spawned for
        // a later stop.
        if (i == 1) temoPassenger.push_back(passenger);
    }
}

ParkingManager& levelHandler::servedBay() const {
    // The bay of the stop being served. ParkingManager::Instance is the same bay except when several
    // levels showed their first bay and this one was not enabled last; resetting that other bay would
    // leave this one finished for good.
    if (levelparkingIndex >= 1 && levelparkingIndex <= static_cast<int>(levelParking.size()))
        if (kb::GameObject* bay = levelParking[static_cast<std::size_t>(levelparkingIndex - 1)].get())
            if (auto* manager = bay->getComponent<ParkingManager>()) return *manager;
    return ParkingManager::Instance.required();
}

kb::Sequence levelHandler::dropPassenger() {
    ++levelparkingIndex;
    // From the second stop on, these passengers are riders, so the list forgets them without
    // destroying them and leaving the level no longer removes them here.
    if (levelparkingIndex == 2) temoPassenger.clear();
    GlobalConstant::tempPassangerSit = 0;

    const int seated = static_cast<int>(passengerSit.size());
    // Before the last stop at least one rider stays aboard when several are seated: with 5 seated,
    // 1 to 4 leave. At the last stop everyone does.
    int leaving = seated == 0 ? 0 : kb::Random::range(1, seated);
    const bool lastStop = levelparkingIndex == static_cast<int>(levelParking.size());
    if (lastStop) leaving = seated;

    for (int j = 0; j < leaving; ++j) {
        kb::GameObject& passenger = passengerSit.at(static_cast<std::size_t>(j)).required();
        passenger.setPosition(TimeBody::Instance->dropWP.at(0)->position());
        // The boarding component has to go, or both components could steer the same body.
        if (auto* boarding = passenger.getComponent<passengerMoveAndSite>()) engine().destroy(boarding);
        passenger.addComponent<passengerDrop>()->animId = j;
        passenger.setActive(true);
        // Set after activation: deactivation clears the animation state.
        requiredOn<kb::Animator>(passenger, "passengerSit.Animator").setBool("walk", true);
        co_await kb::waitSeconds(1.0);
    }
    // Erased only after the loop, because j indexes this list across the one-second pauses.
    passengerSit.erase(passengerSit.begin(), passengerSit.begin() + leaving);
    co_await kb::waitSeconds(1.0);

    if (lastStop) {
        ParkingManager& bay = servedBay();
        bay.isLast = true;
        bay.levelComplete();  // disables this level, and so this handler
        levelParking.at(static_cast<std::size_t>(levelparkingIndex - 1))->setActive(false);
        GameManager::Instance->activeVehicle();
        // Zero fails the range check below, so no next bay is opened, and a new run counts its
        // stops from one. The bay above must be switched off first, as it is found through the old
        // value.
        levelparkingIndex = 0;
    } else {
        GlobalConstant::sitInBus = true;
    }
    co_await kb::waitSeconds(1.0);

    // The count of served stops is also the zero-based index of the next bay: after stop 1, bay 0
    // is switched off and bay 1 on.
    if (levelparkingIndex >= 1 && levelparkingIndex <= static_cast<int>(levelParking.size()) - 1) {
        servedBay().levelComplete();
        levelParking.at(static_cast<std::size_t>(levelparkingIndex - 1))->setActive(false);
        levelParking.at(static_cast<std::size_t>(levelparkingIndex))->setActive(true);
    }
}

// ---------------------------------------------------------------- passengerMoveAndSite

void passengerMoveAndSite::onTriggerEnter(const kb::Contact& contact) {
    if (!contact.compareTag("collider")) return;
    requiredOn<lookAt>(gameObject(), "lookAt").setEnabled(false);
    requiredOn<kb::Animator>(gameObject(), "Animator").setBool("waving", true);
}

void passengerMoveAndSite::onTriggerStay(const kb::Contact& contact) {
    if (!contact.compareTag("collider")) return;
    // The path is copied once, on first contact, even while boarding is still closed.
    if (TimeBody::Instance && WayPoints.empty()) WayPoints = TimeBody::Instance->wp;
    if (!GlobalConstant::sitInBus) return;
    requiredOn<kb::Animator>(gameObject(), "Animator").setBool("walk", true);
    if (CurWaypoint < static_cast<int>(WayPoints.size())) {
        walkStep(gameObject(), WayPoints, CurWaypoint, kBoarding, Speed, Target, MoveDirection, Velocity);
    } else if (isActive) {
        isActive = false;
        Sit();
    }
}

void passengerMoveAndSite::Sit() {
    // Counts this passenger against the number spawned at the stop: with 3 at the front of the
    // queue, the third to sit removes that entry, closes boarding and calls activeVehicle.
    ++GlobalConstant::tempPassangerSit;
    Velocity = kb::Vec3{0.0f};
    levelHandler& handler = levelhandler.required();
    handler.passengerSit.push_back(&gameObject());
    gameObject().setActive(false);
    // The queue is empty only if the level was left while its passengers were boarding.
    if (!handler.pasangerOnStop.empty() &&
        GlobalConstant::tempPassangerSit == handler.pasangerOnStop.front()) {
        handler.pasangerOnStop.erase(handler.pasangerOnStop.begin());
        GlobalConstant::sitInBus = false;
        GameManager::Instance->activeVehicle();
    }
}

// ---------------------------------------------------------------- passengerDrop

void passengerDrop::onEnabled() {
    if (TimeBody::Instance) WayPoints = TimeBody::Instance->dropWP;
    if (ParkingManager* bay = ParkingManager::Instance.get()) {
        // Picks one of the bay's three ground paths at random. With no bay the second path stays
        // empty, and the walk ends after the drop path.
        const Path* ground[] = {&bay->groundWP1, &bay->groundWP2, &bay->groundWP3};
        SecondWayPoints = *ground[kb::Random::range(0, 3)];
    }
}

void passengerDrop::onFrame() {
    if (CurWaypoint < static_cast<int>(WayPoints.size())) {
        walkStep(gameObject(), WayPoints, CurWaypoint, kDropPath, Speed, Target, MoveDirection, Velocity);
        // The index becomes 4 on reaching the fourth point and stays there for many frames, so the
        // flag limits payment to one. Testing right after the step also covers a path of just four
        // points.
        if (CurWaypoint == 4 && isgetcahs) {
            isgetcahs = false;
            getCash();
        }
    } else if (curWayPoint2 < static_cast<int>(SecondWayPoints.size())) {
        walkStep(gameObject(), SecondWayPoints, curWayPoint2, kGroundPath, Speed, Target, MoveDirection,
                 Velocity);
    } else {
        Sit();
    }
}

int passengerDrop::fare(int base, int carIndex) {
    // By vehicle index; any other vehicle pays the base fare.
    constexpr float kMultiplier[] = {1.0f, 1.2f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f};
    // With vehicle index 5, a base of 205 gives 307.5 and pays 308, while 203 gives 304.5 and pays
    // 304.
    const float multiplier = carIndex >= 1 && carIndex <= 7 ? kMultiplier[carIndex] : 1.0f;
    const float amount = static_cast<float>(base) * multiplier;
    return static_cast<int>(kb::text::roundHalfEven(static_cast<double>(amount)));
}

void passengerDrop::getCash() {
    const int base = kb::Random::range(200, 300);
    GameManager::Instance->cashAnim(animId, fare(base, GlobalConstant::CarIndex));
}

void passengerDrop::Sit() {
    // Later calls return here, so the removal component is added only once.
    if (!isActive) return;
    requiredOn<kb::Animator>(gameObject(), "Animator").setBool("walk", false);
    Velocity = kb::Vec3{0.0f};
    requiredOn<kb::Rigidbody>(gameObject(), "Rigidbody").setKinematic(true);
    engine().destroy(this);
    isActive = false;
    gameObject().addComponent<destroy>();
}

// ---------------------------------------------------------------- destroy

void destroy::onEnabled() {
    startSequence("destroygameobject", destroygameobject());
}

kb::Sequence destroy::destroygameobject() {
    co_await kb::waitSeconds(0.0);
    engine().destroy(&gameObject());
}
