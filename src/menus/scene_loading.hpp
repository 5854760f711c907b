#pragma once
// Moving between scenes: the boot step, the progress loader with its bar and percentage, the
// display-only percentage counter, and the menu's first-screen overlay.

#include <memory>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/sequence.hpp"
#include "platform/ui/widgets.hpp"

// The boot step of the first scene: after a short delay it loads the menu.
class LoadLevel : public kb::Component {
  public:
    float Delay = 3.0f;

    // Loads "Menu" synchronously.
    void nextLevel();

  protected:
    void onStarted() override;
};

// The progress loader: after a delay it loads a scene asynchronously and shows how far the load is.
class Loading : public kb::Component {
  public:
    kb::Ref<kb::Image> loadingBar;
    kb::Ref<kb::Text> LoadingCounter;
    // The load in flight; empty until it has started.
    std::shared_ptr<kb::SceneLoad> a;

    void LoadLevel(std::string level, float delay);
    void LoadLevel(int level, float delay);

    // The counter's text for a progress fraction: the percentage, cut to four characters, then " %".
    static std::string percentText(float progress);

  protected:
    void onEnabled() override;
    void onFrame() override;

  private:
    kb::Sequence loadLevel(std::string level, float delay);
    kb::Sequence loadLevel(int level, float delay);
};

// A display-only counter that climbs to 100 % in small random steps, tied to no load.
class loading : public kb::Component {
  public:
    kb::Ref<kb::Text> loadingtext{"loadingtext"};
    int timer = 0;

    kb::Sequence loadingEnum();

  protected:
    void onEnabled() override;
};

// The overlay over the menu on its first entry of a run: a play button and links out.
class LoadingGame_Manager : public kb::Component {
  public:
    static inline bool isDisplayed = false;

    void btnPlayClick();
    void OpenLink(std::string url);

    // The frame it hid itself on, so the back key that closed it does nothing else that frame.
    std::int64_t hiddenOnFrame() const { return hiddenOnFrame_; }

  protected:
    void onStarted() override;
    void onFrame() override;

  private:
    std::int64_t hiddenOnFrame_ = -1;
};
