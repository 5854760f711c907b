#pragma once
// Pictures fetched by address: downloaded through the HTTP client, decoded on its network thread into
// RGBA pixels, and handed to the renderer as a sprite's texture.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/sequence.hpp"
#include "platform/net/http_client.hpp"

namespace kb::net {

// Straight RGBA, row 0 at the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Larger pictures are refused before any pixel is decoded.
inline constexpr int kMaxPictureSide = 2048;

struct DecodeResult {
    std::optional<Picture> picture;
    std::string error;  // why there is no picture
};

// PNG or JPEG bytes to pixels; anything else, or a side past `maxSide`, gives an error.
DecodeResult decodePicture(std::string_view bytes, int maxSide = kMaxPictureSide);

// A picture download: the bytes are decoded on the network thread, so no frame pays for it.
class ImageDownload final : public AsyncOperation {
  public:
    bool isDone() const override { return request_->isDone(); }
    // The decoded picture once done without an error; takePicture() hands its pixels over.
    const Picture* picture() const { return static_cast<const Picture*>(request_->product().get()); }
    Picture takePicture();
    // Empty while running and on success.
    const std::string& error() const { return request_->error(); }

  private:
    friend std::shared_ptr<ImageDownload> downloadImage(const std::string&, int);
    std::shared_ptr<HttpRequest> request_;
};

// Starts a download of at most 4 MB.
std::shared_ptr<ImageDownload> downloadImage(const std::string& url, int maxSide = kMaxPictureSide);

// Where pictures go to be drawn: the window backend installs the sprite registry; headless runs keep
// none, and publishing then does nothing.
using PictureSink =
    std::function<void(const std::string& sprite, int width, int height, std::vector<std::uint8_t> rgba)>;
void setPictureSink(PictureSink sink);
// Makes the picture the texture of the sprite of that name; its pixels move, so nothing is copied.
void publishPicture(const std::string& sprite, Picture picture);

}  // namespace kb::net
