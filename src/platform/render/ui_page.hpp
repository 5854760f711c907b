#pragma once
// The UI's one texture page: glyph atlases and sprite pictures copied onto a 2048 x 2048 texture in
// shelves, each with its edge texels repeated around it, so linear filtering at a picture's edge reads
// what clamping to its own texture would. Whatever shares the page shares a draw. Needs the GL context.

#include <cstdint>
#include <optional>

namespace kb::render {

struct PagePlace {
    int x = 0;  // the picture's top left texel on the page
    int y = 0;
    int width = 0;
    int height = 0;
};

class UiPage {
  public:
    // The least every GLES 3 device allows.
    static constexpr int kSide = 2048;
    UiPage() = default;
    ~UiPage();
    UiPage(const UiPage&) = delete;
    UiPage& operator=(const UiPage&) = delete;

    // Copies a picture (straight RGBA, row 0 at the top) onto the page; none when there is no room left.
    std::optional<PagePlace> add(int width, int height, const std::uint8_t* rgba);
    // Replaces the picture at `place` with one of the same size.
    void write(const PagePlace& place, const std::uint8_t* rgba);
    // The GL texture, 0 until something was added.
    unsigned texture() const { return texture_; }

  private:
    unsigned texture_ = 0;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

}  // namespace kb::render
