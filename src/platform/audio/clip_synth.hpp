#pragma once
// The game's own stand-in sounds: every clip without a sound file is made here, the same on every run.
// The known clips (click, door, air brake, beeper, street beds...) have a recipe of their own; any other
// name gets a tone or noise burst of its own drawn from the name.

#include <string_view>
#include <vector>

namespace kb::audio {

// Mono samples in -1..1 at 44.1 kHz. A one-off clip lasts its length, kept between a few milliseconds
// and four seconds; a looping clip is one seamless cycle of the recipe's own length.
std::vector<float> synthesizeClip(std::string_view name, double lengthSeconds, bool loop);

}  // namespace kb::audio
