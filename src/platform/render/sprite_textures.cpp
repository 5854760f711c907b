/*
 * Turns sprite names into places on GL textures. Pictures come from a process-wide registry of
 * pixels, which wins, or from PNG files in the sprite directory. place() settles a name on first
 * use and remembers the outcome; a scene load can do that work ahead with decodeSpriteFile() and
 * adopt(). Versions link the two sides: 0 marks a name settled without the registry, found or not,
 * while registered pictures count from 1, so a new one is always noticed. Uploading needs a
 * current GL context; registering and decoding do not.
 */
#include "platform/render/sprite_textures.hpp"

#include <GLES3/gl3.h>

#include "platform/core/data_file.hpp"
#include "platform/core/log.hpp"
#include "platform/core/picture_check.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace kb::render {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    int version = 0;
};

// The mutex guards all the other fields. `version` is one counter for all names, so registering a
// name again always gives it a number no cache has seen.
struct Registry {
    std::mutex mutex;
    std::map<std::string, Picture> pictures;
    std::string directory;
    int version = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// Makes no GL calls: the pixels wait here until a cache asks for the name. A 2x3 picture needs at
// least 24 bytes; the sizes are tested for sign first, as a negative one would turn huge in the
// cast.
void registerSpriteImage(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::warning("Sprite " + name + " ignored: its pixels do not match " + std::to_string(width) + "x" +
                     std::to_string(height));
        return;
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.pictures[name] = Picture{width, height, std::move(rgba), ++r.version};
}

// Must come before the first place() of a sprite that lives in a file: a name looked up while the
// directory is empty is not looked for again.
void setSpriteDirectory(std::string directory) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.directory = std::move(directory);
}

std::string spriteDirectory() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.directory;
}

std::vector<std::string> spriteFilesIn(const std::string& directory) {
    std::vector<std::string> out;
    std::error_code error;
    if (directory.empty()) return out;
    // The error code makes a folder that cannot be opened an empty list instead of an exception.
    // Names lose their extension: coin.png is listed as coin.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".png")
            out.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// A sprite file read like every data file (a regular file of at most 16 MB) and checked against
// decompression bombs before it is decoded; none, with a line in the log, for anything else.
stbi_uc* loadPicture(const std::string& path, int& w, int& h, int& channels) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;  // a sprite without a file is drawn without
    data::BytesResult file = data::readBytes(path, std::size_t{16} << 20);
    if (!file.bytes) {
        log::warning("Sprite " + file.error);
        return nullptr;
    }
    if (const std::string refusal = pngInflationRefusal(*file.bytes); !refusal.empty()) {
        log::warning("Sprite " + path + ": " + refusal);
        return nullptr;
    }
    // The decoder takes its length as an int.
    if (file.bytes->size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    // The final 4 asks for RGBA whatever the file holds, which the callers' width * height * 4
    // sizes rely on; `channels` gets the file's own count. The caller frees the result with
    // stbi_image_free().
    return stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes->data()),
                                 static_cast<int>(file.bytes->size()), &w, &h, &channels, 4);
}

}  // namespace

// Touches neither GL nor the registry, so it can run on a worker thread. The pixels are copied
// into the result: 64x32 gives 8192 bytes.
std::optional<DecodedPicture> decodeSpriteFile(const std::string& directory, const std::string& name) {
    const std::string path = directory + "/" + name + ".png";
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = loadPicture(path, w, h, channels);
    if (!pixels) return std::nullopt;
    DecodedPicture out{
        name, w, h, {pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4}};
    stbi_image_free(pixels);
    return out;
}

// The caller owns the returned texture, which is left bound.
unsigned uploadTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

SpriteTextures::~SpriteTextures() {
    for (auto& [name, e] : textures_) release(e);
}

// Only a texture of the sprite's own is deleted; the page's texture is shared with other sprites.
void SpriteTextures::release(Entry& e) {
    if (e.own && e.place.texture) glDeleteTextures(1, &e.place.texture);
    e.place = {};
    e.own = false;
}

void SpriteTextures::upload(Entry& e, int width, int height, const std::uint8_t* rgba) {
    // A new picture of the same size takes the old one's place on the page.
    if (e.onPage && e.onPage->width == width && e.onPage->height == height && page_) {
        // `place` stays as it is, since the texture and the rectangle are the same.
        page_->write(*e.onPage, rgba);
        return;
    }
    release(e);
    e.onPage.reset();
    if (page_ && width <= kLargestOnPage && height <= kLargestOnPage) {
        if (auto at = page_->add(width, height, rgba)) {
            e.onPage = at;
            const auto side = static_cast<float>(UiPage::kSide);
            // Texture coordinates are shares of the page's side: a 32 pixel wide sprite at x = 64
            // runs from 64 / side to 96 / side.
            e.place = {page_->texture(), static_cast<float>(at->x) / side, static_cast<float>(at->y) / side,
                       static_cast<float>(at->x + width) / side, static_cast<float>(at->y + height) / side};
            return;
        }
    }
    // Too large for the page, no page, or no room left on it: the sprite gets a texture to itself.
    e.place = {uploadTexture(width, height, rgba)};
    e.own = true;
}

void SpriteTextures::adopt(const DecodedPicture& picture) {
    Entry& e = textures_[picture.name];
    // A file that could not be read arrives as 0x0 without pixels and ends up with an empty place.
    const bool whole = picture.width > 0 && picture.height > 0 &&
                       picture.rgba.size() >= static_cast<std::size_t>(picture.width) *
                                                  static_cast<std::size_t>(picture.height) * 4;
    if (whole)
        upload(e, picture.width, picture.height, picture.rgba.data());
    else
        release(e);
    // Settled, so place() will not read the file again, yet different from every registered
    // version, so a registered picture still replaces it.
    e.version = 0;
}

// Returns copies of the names so the lock is gone before the caller uploads: place() takes the
// same mutex, which is not recursive.
std::vector<std::string> SpriteTextures::stale() const {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& [name, picture] : r.pictures) {
        const auto it = textures_.find(name);
        if (it == textures_.end() || it->second.version != picture.version) out.push_back(name);
    }
    return out;
}

SpritePlace SpriteTextures::place(const std::string& name) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    Entry& e = textures_[name];
    if (auto it = r.pictures.find(name); it != r.pictures.end()) {
        if (e.version != it->second.version) {
            // The lock is held through the upload because the pixels belong to the registry and
            // another thread could replace them.
            upload(e, it->second.width, it->second.height, it->second.rgba.data());
            e.version = it->second.version;
        }
        return e.place;
    }
    if (e.version != -1) return e.place;  // looked for before
    // Set before the attempt, so a missing or unreadable file is tried once and not on every call.
    e.version = 0;
    if (r.directory.empty() || name.empty() || name.find('/') != std::string::npos) return e.place;
    const std::string path = r.directory + "/" + name + ".png";
    // Released before the disk read and decoding, so threads registering pictures do not wait for
    // them; `path` is already a copy.
    lock.unlock();
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = loadPicture(path, w, h, channels);
    if (!pixels) return e.place;
    upload(e, w, h, pixels);
    stbi_image_free(pixels);
    return e.place;
}

}  // namespace kb::render
