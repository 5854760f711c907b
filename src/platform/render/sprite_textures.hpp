#pragma once
// Pictures for sprite names. Content hands over generated pixels, or points at a folder of PNGs named
// after their sprites; a sprite with neither draws as its tint.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kb::render {

// Straight (not premultiplied) RGBA, row 0 at the top. Replaces an earlier picture of that name.
void registerSpriteImage(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
// Where "<name>.png" is looked for when a sprite has no registered picture; empty for nowhere.
void setSpriteDirectory(std::string directory);

// The GL textures of the sprites in use, made on first sight of a name. Needs the GL context.
class SpriteTextures {
  public:
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The texture of that sprite, or 0 when it has no picture.
    unsigned texture(const std::string& name);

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
