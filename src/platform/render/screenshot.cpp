/*
 * Copies the GL read buffer into a top-first RGBA image and saves such an image as PNG; a width or
 * height of zero or less gives an empty image, which the writer refuses with a log line.
 */
#include "platform/render/screenshot.hpp"

#include <GLES3/gl3.h>

#include "platform/core/log.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <algorithm>

namespace kb::render {

RgbaImage readFramebuffer(int width, int height) {
    RgbaImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
    // Rows must arrive unpadded, since the flip below steps by exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL counts rows from the bottom.
    image.pixels.resize(raw.size());
    // With height 3, output row 0 comes from raw row 2 and output row 2 from raw row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    image.pixels.data() + static_cast<std::size_t>(y) * row);
    // Byte 3 of each pixel is alpha; blending can leave it below 255, which would make the picture
    // see-through.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

bool writePng(const std::string& path, const RgbaImage& image) {
    if (image.empty()) {
        log::error("Screenshot " + path + " not written: nothing was drawn");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        log::error("Screenshot " + path + " not written: cannot write the file");
        return false;
    }
    return true;
}

}  // namespace kb::render
