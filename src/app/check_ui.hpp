#pragma once
// `kerbside --check-ui`: every screen file laid out at every window shape the game supports.

namespace app {

// Prints each problem (or that all is clean); 0 when clean, 1 with problems, 2 without the renderer.
int checkUi();

}  // namespace app
