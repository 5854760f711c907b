#pragma once
// Pictures for sprite names. Content hands over generated pixels, or points at a folder of PNGs named
// after their sprites; a sprite with neither draws as its tint.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// The GL textures of the sprites in use, made on first sight of a name. Needs the GL context.
class SpriteTextures {
  public:
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture of that sprite, or 0 when it has no picture.
    unsigned texture(const std::string& name);
    // Takes a picture decoded ahead as the sprite's file picture, uploading it now; an empty one
    // records that the sprite has none.
    void adopt(const DecodedPicture& picture);
    // Whether the sprite has been looked for (its texture made, or found to have none).
    bool known(const std::string& name) const { return textures_.count(name) > 0; }
    // Registered pictures not yet uploaded, or changed since.
    std::vector<std::string> stale() const;

  private:
    struct Entry {
        unsigned texture = 0;
        int version = -1;
    };
    std::map<std::string, Entry> textures_;
};

// Uploads RGBA pixels as a linear-filtered, edge-clamped texture.
unsigned uploadTexture(int width, int height, const std::uint8_t* rgba);

}  // namespace kb::render
