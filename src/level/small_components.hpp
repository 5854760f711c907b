#pragma once
// Small level-scene components: the tutorial pager, the full-screen fade, face-the-player, and two
// constant-rate spinners. All rates use game time, so they stand still while the level is paused.

#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/widgets.hpp"

// Shows the first page, the second two seconds later; a continue control shows the rest two seconds
// each, then the tutorial removes its own object.
class toturial : public kb::Component {
  public:
    // The pages in order; at least two.
    std::vector<kb::Ref<kb::GameObject>> Objects;

    // Continue from page n (n >= 1): hides page n-1 at once.
    void Contrinue(int n);
    kb::Sequence ToturialStart(int n);

  protected:
    void onStarted() override;

  private:
    kb::Sequence firstPages();
};

// Fades a full-screen overlay: more opaque while fadeIn is set, more transparent while fadeOut is.
class UIFade : public kb::Component {
  public:
    kb::Ref<kb::CanvasGroup> Canvas_Group{"Canvas_Group"};
    // Shared by every fade; written by the intro camera.
    static inline bool fadeIn = false;
    static inline bool fadeOut = false;

  protected:
    void onStarted() override;
    void onFrame() override;
};

// The world pose of an object's parent, kept between frames while nothing on the parent's chain
// moves or is re-parented: what an object turned every frame needs to set its world rotation.
struct ParentPose {
    // Whether `o` has a parent; refreshes the kept pose when it is stale.
    bool update(const kb::GameObject& o);
    // Set, the parent's chain is watched for this kind and not walked again while none of the
    // watched objects has moved.
    unsigned char watch = 0;

  private:
    const kb::GameObject* parent_ = nullptr;
    std::uint64_t hierarchy_ = 0, watchSerial_ = ~std::uint64_t{0}, stamp_ = 0;

  public:
    kb::Quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    kb::Mat4 toWorld{1.0f};
};

// Keeps the object's forward axis on the player's vehicle (found by tag "Player" at start).
class lookAt : public kb::Component {
  public:
    kb::Ref<kb::GameObject> target{"target"};

  protected:
    void onStarted() override;
    void onFrame() override;

  private:
    ParentPose parent_;
};

class Spinners;

// Spins about the vertical axis at 100 degrees per second, keeping the starting tilt: each frame
// `angle.y` grows by the frame's share and the object's world rotation becomes the angles'. All of
// them are turned in one pass just before the per-frame calls (a level has hundreds); one started
// or switched on while those calls run turns at once.
class Rotate : public kb::Component {
  public:
    kb::Vec3 angle{0.0f};
    ~Rotate() override;

  protected:
    void onStarted() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

  private:
    friend class Spinners;
    void join();
    void leave();
    void spin(float degrees);
    // Every gem spins each frame, so the parts of its pose that hold still are kept: the tilt
    // quaternions of the fixed x and z angles and the inverse of the parent's rotation, each
    // recomputed when what it came from changes. The result is the same, bit for bit. The object
    // reads its spin from here when something asks for its rotation.
    kb::GameObject::Spin spin_;
    float tiltX_ = 0.0f, tiltZ_ = 0.0f;
    bool tiltKnown_ = false;
    bool started_ = false;
    std::size_t slot_ = ~std::size_t{0};  // place in the spinners' list while on it
    Spinners* spinners_ = nullptr;
    ParentPose parent_;
};

// Rotates its own transform about its own axes by dir * speed degrees per second.
class Rotator : public kb::Component {
  public:
    kb::Ref<kb::GameObject> target{"target"};
    kb::Vec3 dir{0.0f};
    float speed = 100.0f;

  protected:
    void onStarted() override;
    void onFrame() override;
};
