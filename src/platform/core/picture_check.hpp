#pragma once
// A check that runs before a picture decoder: the decoder inflates a PNG into a buffer that grows as
// long as the compressed data goes on, so a small file can ask for gigabytes.

#include <string>
#include <string_view>

namespace kb {

// Inflates a PNG's compressed pixels with a counter, in a fixed 32 KB of working memory and a small
// output buffer that is thrown away: more output than its header's size allows is a decompression bomb.
// Empty when the picture may be decoded (also for anything that is not a PNG: the decoder judges it).
std::string pngInflationRefusal(std::string_view bytes);

}  // namespace kb
