#pragma once
// Reading back what was drawn and saving it as PNG, for CI's screenshots and the tests' pixel checks.

#include <cstdint>
#include <string>
#include <vector>

namespace kb::render {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, row 0 at the top

    bool empty() const { return pixels.empty(); }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
};

// The current GL read buffer (the frame just drawn, before it is shown), top row first, fully opaque.
RgbaImage readFramebuffer(int width, int height);
// Writes a PNG, creating no folders; false and a log line when it cannot.
bool writePng(const std::string& path, const RgbaImage& image);

}  // namespace kb::render
