#pragma once
// The level the player picked in level selection, carried into the level scene for this run only.

#include <optional>

class LevelChoice {
  public:
    LevelChoice() = delete;

    // Set by level selection and by the complete panel's "Next"; the gameplay scene plays it instead
    // of a random layout. Empty until a level is picked; the garage's scenes never read it.
    static inline std::optional<int> picked;

    static void resetForTests() { picked.reset(); }
};
