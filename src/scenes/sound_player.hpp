#pragma once
// The scene's sound player with the game's clips and its two music tunes.

namespace kb {
class Engine;
}
class SoundManager;

namespace content {

// Creates "SoundManager" with the clips and two tunes, both off until the scene starts one. With
// `menuMusic` the tunes hang under a "BG" child tagged "BG" (the menu's music object, which settings
// switch); otherwise directly under the player.
SoundManager* addSoundPlayer(kb::Engine& e, bool menuMusic);

}  // namespace content
