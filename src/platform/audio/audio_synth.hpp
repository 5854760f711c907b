#pragma once
// Sounds made up from a clip's name: there are no audio files, so every clip gets a short tone, chord
// or noise burst of its own, the same one on every run. Music clips get a soft looping phrase.

#include <string_view>
#include <vector>

namespace kb::render {

inline constexpr int kSampleRate = 44100;

// Mono samples in -1..1 at kSampleRate. A looping clip yields one seamless phrase; a one-off clip lasts
// its length, kept between a few milliseconds and two seconds.
std::vector<float> synthesizeClip(std::string_view name, double lengthSeconds, bool loop);

}  // namespace kb::render
