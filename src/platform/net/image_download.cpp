/*
 * Turns downloaded PNG or JPEG bytes into RGBA pixels and passes them to a sink. downloadImage()
 * gives http().get() a body work that calls decodePicture(), so decoding happens on the network
 * thread and the Picture travels as the request's product. takePicture() moves it out, and
 * publishPicture() moves the pixels on to the sink set by setPictureSink().
 */
#include "platform/net/image_download.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

#include "platform/core/picture_check.hpp"

namespace kb::net {

namespace {

PictureSink& sink() {
    static PictureSink s;
    return s;
}

}  // namespace

DecodeResult decodePicture(std::string_view bytes, int maxSide) {
    DecodeResult r;
    if (bytes.empty()) {
        r.error = "the answer is empty";
        return r;
    }
    // stb_image takes the length as an int, so a larger size must not reach the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        r.error = "the answer is too large to decode";
        return r;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        r.error = "not a PNG or JPEG picture";
        return r;
    }
    // One long side is enough to refuse: 4096x100 fails at a maxSide of 2048, while 2048x2048
    // passes.
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        r.error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
                  std::to_string(maxSide) + "x" + std::to_string(maxSide);
        return r;
    }
    // The decoder inflates into a buffer that grows as long as the data goes on: a bomb is stopped
    // first, so its output and working memory stay within a few times the picture's pixels.
    if (std::string refusal = kb::pngInflationRefusal(bytes); !refusal.empty()) {
        r.error = std::move(refusal);
        return r;
    }
    // The last argument asks for 4 channels whatever the file holds, which the w * h * 4 copy
    // below relies on.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        r.error = "the picture could not be decoded";
        return r;
    }
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    r.picture = std::move(p);
    return r;
}

Picture ImageDownload::takePicture() {
    // Null when no picture was made. The pixels move out, so a second call gives the same width
    // and height with an empty rgba.
    auto* p = static_cast<Picture*>(request_->product().get());
    return p ? std::move(*p) : Picture{};
}

std::shared_ptr<ImageDownload> downloadImage(const std::string& url, int maxSide) {
    auto d = std::make_shared<ImageDownload>();
    RequestLimits limits;
    limits.maxBodyBytes = kImageBodyLimit;
    d->request_ = http().get(url, limits, [maxSide](std::string& body, std::string& error) {
        DecodeResult r = decodePicture(body, maxSide);
        body = std::string();  // the pixels are all that is needed
        if (!r.picture) {
            error = std::move(r.error);
            return std::shared_ptr<void>();
        }
        return std::shared_ptr<void>(std::make_shared<Picture>(std::move(*r.picture)));
    });
    return d;
}

void setPictureSink(PictureSink s) {
    sink() = std::move(s);
}

void publishPicture(const std::string& sprite, Picture picture) {
    if (sink()) sink()(sprite, picture.width, picture.height, std::move(picture.rgba));
}

}  // namespace kb::net
