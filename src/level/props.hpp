#pragma once
// Small components a level places in the scene: the intro camera, the collision counter, barriers,
// falling stones, the turntable and its buttons, the cargo loader and the trailer levels' helper.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/media/animation.hpp"
#include "platform/ui/widgets.hpp"

class SoundManager;

// Shows the level through its child "Camera" for `time` seconds, fades to the driving camera, then the
// signal indicator and, four seconds later, the driving controls; then removes itself with the camera.
class destroyGameObject : public kb::Component {
  public:
    float time = 0.0f;
    kb::Ref<kb::GameObject> mobileControls{"mobileControls"};
    kb::Ref<kb::GameObject> signalIndicator{"signalIndicator"};
    kb::Ref<kb::GameObject> skipButton{"skipButton"};
    bool isSkip = false;

    // Bound to the skip button: starts the skip sequence by name.
    void skipCameraMove();

  protected:
    void onStarted() override;

  private:
    // The intro (skipping = false) and the skip sequence share the hand-over steps.
    kb::Sequence cameraMove(bool skipping);
};

// On the vehicle: switches the driving camera on when the intro ends, and counts collisions (at most
// one in three seconds, "stopCollider" ignored); the fifteenth counted one fails the level.
class DeactivateVehicleAtDistance : public kb::Component {
  public:
    kb::Ref<kb::Text> hitsText{"hitsText"};
    kb::Ref<kb::GameObject> CarCamera{"CarCamera"};
    kb::Ref<SoundManager> soundManager{"soundManager"};
    // A collision may be counted now.
    bool isCollide = true;

    // Re-arms the counter three seconds after a counted hit.
    kb::Sequence setBool();
    // Counts a collision of the vehicle, or of a trailer it pulls.
    void countCollision(const kb::Collision& collision);

  protected:
    void onEnabled() override;
    void onStarted() override;
    void onFrame() override;
    void onCollisionBegin(const kb::Collision& collision) override;
};

// A barrier that opens while the player's vehicle is in its volume.
class berierAnimController : public kb::Component {
  public:
    kb::Ref<kb::Animator> anim{"anim"};

  protected:
    void onStarted() override;
    void onTriggerEnter(const kb::Contact& contact) override;
    void onTriggerExit(const kb::Contact& contact) override;
};

// Releases its stones (they fall under gravity) the first time anything enters its volume.
class stoneTriger : public kb::Component {
  public:
    std::vector<kb::Ref<kb::GameObject>> stones;
    kb::Ref<kb::GameObject> p1{"p1"};
    kb::Ref<kb::GameObject> p2{"p2"};

  protected:
    void onTriggerEnter(const kb::Contact& contact) override;
};

// The turntable's volume: holds the player's vehicle on the centre and shows the rotate buttons.
class rotatewithButton : public kb::Component {
  public:
    kb::Ref<kb::GameObject> Controll{"Controll"};
    kb::Ref<kb::GameObject> rotatBtn{"rotatBtn"};
    // The vehicle on the turntable, and the turntable; read by the rotate buttons when they start.
    static inline kb::Ref<kb::GameObject> player{"rotatewithButton.player"};
    static inline kb::Ref<kb::GameObject> ground{"rotatewithButton.ground"};

  protected:
    void onTriggerEnter(const kb::Contact& contact) override;
    void onTriggerExit(const kb::Contact& contact) override;
};

// The rotate button: while held the vehicle rides the turntable; on release it is free to drive off.
class rotateWithbuttons : public kb::Component {
  public:
    kb::Ref<kb::GameObject> vehicle{"vehicle"};
    kb::Ref<kb::GameObject> plane{"plane"};
    int speed = 0;
    kb::Vec3 dir{0.0f};
    // A rotation is running.
    bool istrue = false;

    // Bound to pressing and releasing the button.
    void start();
    void end();
    kb::Sequence rotate();

  protected:
    void onStarted() override;
};

class truckloader : public kb::Component {
  public:
    std::vector<kb::Ref<kb::GameObject>> Cargos;

    // Bound in the scene: shows one cargo, chosen at random.
    void loadCargo();
};

// Trailer levels: once the trailer is attached the navigation and the next bay appear.
class euroTruckLevel : public kb::Component {
  public:
    static inline kb::Ref<euroTruckLevel> Instance{"euroTruckLevel.Instance"};
    kb::Ref<kb::GameObject> MapNavigation{"MapNavigation"};
    kb::Ref<kb::GameObject> nextPark{"nextPark"};
    kb::Ref<kb::GameObject> arrow{"arrow"};

    // Called by the vehicle's trailer attach control when an attach is requested.
    void TrailerAttachecd();

  protected:
    void onStarted() override;
    void onDestroyed() override;
};
