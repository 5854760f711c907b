#pragma once
// Screen set-up the scenes share: the screen stays awake and the main camera keeps a 9:16 view; the
// drag threshold follows the screen's density; and the sound-pool start of the phone build.

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

class multiRez : public kb::Component {
  public:
    static constexpr float kAspect = 0.5625f;

  protected:
    void onCreated() override;
    void onStarted() override;
};

class uiSCrollerAdjustment : public kb::Component {
  public:
    kb::Ref<kb::EventSystem> eventSystem;
    int referenceDPI = 100;
    float referencePixelDrag = 8.0f;
    bool runOnAwake = true;

    void UpdatePixelDrag(float screenDpi);

  protected:
    void onCreated() override;
};

// The phone build hands the activity to a native sound pool here. The desktop build mixes every
// sound through the window's one SDL audio device, opened with the window, so nothing needs starting.
class SoundPoolInit : public kb::Component {};
