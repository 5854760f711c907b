/*
 * Packs pictures into one texture in rows, left to right and then downwards. add() finds a place
 * and has write() fill it, and write() can later refill the same place. Space is never given back,
 * so the page only fills up.
 */
#include "platform/render/ui_page.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "platform/render/sprite_textures.hpp"

namespace kb::render {
namespace {

// Linear filtering at a picture's edge reaches half a texel beyond it, so one repeated texel is
// enough at full size.
constexpr int kGutter = 1;

}  // namespace

UiPage::~UiPage() {
    if (texture_) glDeleteTextures(1, &texture_);
}

std::optional<PagePlace> UiPage::add(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const int spanX = width + 2 * kGutter;
    const int spanY = height + 2 * kGutter;
    if (spanX > kSide || spanY > kSide) return std::nullopt;
    // Works on copies, so a picture that does not fit leaves the shelf as it was and a smaller one
    // may still get in.
    int x = shelfX_, y = shelfY_, shelf = shelfHeight_;
    // With the shelf filled to 2000, a picture 60 wide spans 62 and would end at 2062, past 2048,
    // so it opens a new shelf below the tallest picture of this one.
    if (x + spanX > kSide) {
        x = 0;
        y += shelf;
        shelf = 0;
    }
    if (y + spanY > kSide) return std::nullopt;
    if (!texture_) {
        texture_ = uploadTexture(kSide, kSide, nullptr);
        if (!texture_) return std::nullopt;
    }
    shelfX_ = x + spanX;
    shelfY_ = y;
    shelfHeight_ = std::max(shelf, spanY);
    const PagePlace place{x + kGutter, y + kGutter, width, height};
    write(place, rgba);
    return place;
}

// Needs a place that add() returned, and width x height x 4 bytes at `rgba`.
void UiPage::write(const PagePlace& place, const std::uint8_t* rgba) {
    const int spanX = place.width + 2 * kGutter;
    const int spanY = place.height + 2 * kGutter;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(spanX) * static_cast<std::size_t>(spanY) * 4);
    for (int y = 0; y < spanY; ++y) {
        const int sy = std::clamp(y - kGutter, 0, place.height - 1);
        for (int x = 0; x < spanX; ++x) {
            // Clamping repeats the edges: for a width of 3, x from 0 to 4 reads columns 0, 0, 1,
            // 2, 2.
            const int sx = std::clamp(x - kGutter, 0, place.width - 1);
            const std::uint8_t* from =
                rgba + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(place.width) +
                        static_cast<std::size_t>(sx)) *
                           4;
            std::copy(from, from + 4,
                      out.begin() + static_cast<std::ptrdiff_t>(
                                        (static_cast<std::size_t>(y) * static_cast<std::size_t>(spanX) +
                                         static_cast<std::size_t>(x)) *
                                        4));
        }
    }
    // The binding and the unpack alignment stay changed afterwards.
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, place.x - kGutter, place.y - kGutter, spanX, spanY, GL_RGBA,
                    GL_UNSIGNED_BYTE, out.data());
}

}  // namespace kb::render
