#pragma once
// In a level scene: provides the chosen vehicle from its template when the scene has no "Player".

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"

class VehicleLoader : public kb::Component {
  public:
    // Vehicle templates by vehicle index.
    std::vector<kb::Engine::Template> Vehicle;
    // When set, the scene plays carIndex whatever was chosen.
    bool isCarIndex = false;
    int carIndex = 0;

  protected:
    void onCreated() override;
};
