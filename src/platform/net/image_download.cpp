#include "platform/net/image_download.hpp"

#include <atomic>
#include <system_error>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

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
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        r.error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
                  std::to_string(maxSide) + "x" + std::to_string(maxSide);
        return r;
    }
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

// Shared with the decoding thread, which may outlive the download when nobody waits any more.
struct ImageDownload::Decoding {
    std::atomic<bool> ready{false};
    DecodeResult result;
};

bool ImageDownload::isDone() const {
    if (done_) return true;
    if (!request_->isDone()) return false;
    if (request_->failed()) {
        result_.error = request_->error();
        done_ = true;
        return true;
    }
    // Decoding a large picture takes longer than a frame, so it runs beside the game.
    if (!decoding_) {
        decoding_ = std::make_shared<Decoding>();
        // The finished request is no longer written to, so the thread may read its body.
        auto work = [d = decoding_, request = request_, maxSide = maxSide_] {
            d->result = decodePicture(request->body(), maxSide);
            d->ready.store(true, std::memory_order_release);
        };
        try {
            std::thread(work).detach();
        } catch (const std::system_error&) {
            work();
        }
    }
    if (!decoding_->ready.load(std::memory_order_acquire)) return false;
    result_ = std::move(decoding_->result);
    done_ = true;
    return true;
}

std::shared_ptr<ImageDownload> downloadImage(const std::string& url, int maxSide) {
    auto d = std::make_shared<ImageDownload>();
    RequestLimits limits;
    limits.maxBodyBytes = kImageBodyLimit;
    d->request_ = http().get(url, limits);
    d->maxSide_ = maxSide;
    return d;
}

void setPictureSink(PictureSink s) {
    sink() = std::move(s);
}

void publishPicture(const std::string& sprite, const Picture& picture) {
    if (sink()) sink()(sprite, picture.width, picture.height, picture.rgba);
}

}  // namespace kb::net
