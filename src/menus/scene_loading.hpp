#pragma once
// The boot step of the first scene: after a short delay it loads the menu.

#include "platform/core/component.hpp"

class LoadLevel : public kb::Component {
  public:
    float Delay = 3.0f;

    // Loads "Menu" synchronously.
    void nextLevel();

  protected:
    void onStarted() override;
};
