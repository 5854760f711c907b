#pragma once
// Puts an environment on the gameplay scene: the scene's light and sky, the ground's colour, and the
// vehicles' head and tail lights lit at night. The street reads the same environment as it is built.

namespace content {

struct GameplayOptions;
struct GameplayBuild;

void applyEnvironment(GameplayBuild& build);
// Adds applyEnvironment to the options' hooks.
void addEnvironmentLook(GameplayOptions& options);

}  // namespace content
