#pragma once
// Pictures for sprite names. Content hands over generated pixels, or points at a folder of PNGs named
// after their sprites; a sprite with neither draws as its tint. Pictures go onto the UI's page when it
// has room (so they share the texts' draws); a large one, or one the page has no room for, keeps a
// texture of its own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/ui_page.hpp"

namespace kb::render {

// Straight (not premultiplied) RGBA, row 0 at the top. Replaces an earlier picture of that name.
void registerSpriteImage(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
// Where "<name>.png" is looked for when a sprite has no registered picture; empty for nowhere.
void setSpriteDirectory(std::string directory);
std::string spriteDirectory();
// The sprites with a picture there: "<name>.png" files of the folder, in name order.
std::vector<std::string> spriteFilesIn(const std::string& directory);

// A sprite's picture read from its file, ready to upload. Safe on any thread.
struct DecodedPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
// Empty when the file is missing or not a picture.
std::optional<DecodedPicture> decodeSpriteFile(const std::string& directory, const std::string& name);

// Where a sprite's picture is: a texture and the corners of the picture on it (v0 its top row).
struct SpritePlace {
    unsigned texture = 0;  // 0 when the sprite has no picture
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// The GL textures of the sprites in use, made on first sight of a name. Needs the GL context.
class SpriteTextures {
  public:
    // Pictures no larger than this on either side go onto the page.
    static constexpr int kLargestOnPage = 512;
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The page pictures are copied onto from now on; none keeps every picture in its own texture.
    void usePage(UiPage* page) { page_ = page; }
    // Where that sprite's picture is, made now on first sight.
    SpritePlace place(const std::string& name);
    // The texture of that sprite (the page's or its own), or 0 when it has no picture.
    unsigned texture(const std::string& name) { return place(name).texture; }
    // Takes a picture decoded ahead as the sprite's file picture, uploading it now; an empty one
    // records that the sprite has none.
    void adopt(const DecodedPicture& picture);
    // Whether the sprite has been looked for (its texture made, or found to have none).
    bool known(const std::string& name) const { return textures_.count(name) > 0; }
    // Registered pictures not yet uploaded, or changed since.
    std::vector<std::string> stale() const;

  private:
    struct Entry {
        SpritePlace place;
        bool own = false;  // the texture is the picture's own, not the page
        std::optional<PagePlace> onPage;
        int version = -1;
    };
    void upload(Entry& e, int width, int height, const std::uint8_t* rgba);
    void release(Entry& e);
    std::map<std::string, Entry> textures_;
    UiPage* page_ = nullptr;
};

// Uploads RGBA pixels as a linear-filtered, edge-clamped texture.
unsigned uploadTexture(int width, int height, const std::uint8_t* rgba);

}  // namespace kb::render
