#pragma once
// Sound files: Ogg Vorbis read whole into mono samples at the mixer's rate. A file that is missing,
// cut short or not Vorbis yields an error naming what is wrong, never a partial sound.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kb::audio {

struct DecodedClip {
    std::optional<std::vector<float>> samples;
    std::string error;  // set when samples is empty
};

// Longest sound a file may hold, and the largest file read.
inline constexpr double kMaxClipSeconds = 300.0;
inline constexpr std::size_t kMaxSoundFileBytes = 8u << 20;

DecodedClip decodeOgg(const unsigned char* data, std::size_t size);
DecodedClip loadOggFile(const std::string& path);

}  // namespace kb::audio
