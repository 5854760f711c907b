#include "platform/net/image_download.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>
#include <zlib.h>

#include <array>
#include <cstring>

namespace kb::net {

namespace {

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Bytes of filtered scanlines a PNG of this header inflates to: every pass of an interlaced one, each
// row with its filter byte.
std::uint64_t pngRawBytes(std::uint32_t w, std::uint32_t h, int bitDepth, int colorType, bool interlaced) {
    const int samples = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 3 ? 1 : colorType == 4 ? 2 : 4;
    const std::uint64_t bitsPerPixel =
        static_cast<std::uint64_t>(samples) * static_cast<std::uint64_t>(bitDepth);
    const auto rows = [&](std::uint64_t pw, std::uint64_t ph) -> std::uint64_t {
        return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(w, h);
    // The seven passes' origins and steps.
    const int x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
    const int dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p)
        total +=
            rows((w + static_cast<std::uint32_t>(dx[p] - x0[p]) - 1) / static_cast<std::uint32_t>(dx[p]),
                 (h + static_cast<std::uint32_t>(dy[p] - y0[p]) - 1) / static_cast<std::uint32_t>(dy[p]));
    return total;
}

// A PNG's compressed pixels inflated with a counter: more output than its header allows is a
// decompression bomb and is refused before the decoder sees it, with a fixed 32 KB of working memory
// and a small output buffer that is thrown away. Empty when the picture may be decoded.
std::string pngInflationRefusal(std::string_view bytes) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(data, kSignature, 8) != 0) return {};  // not a PNG
    std::uint64_t expected = 0;
    bool headerSeen = false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "the picture could not be checked";
    std::array<unsigned char, 16384> out;
    std::uint64_t produced = 0;
    bool ended = false;
    std::string refusal;
    for (std::size_t at = 8; at + 12 <= bytes.size() && refusal.empty() && !ended;) {
        const std::uint32_t length = bigEndian(data + at);
        const unsigned char* type = data + at + 4;
        if (length > bytes.size() - at - 12) break;  // truncated: the decoder says so
        const unsigned char* body = data + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            headerSeen = true;
            expected = pngRawBytes(bigEndian(body), bigEndian(body + 4), body[8], body[9], body[12] == 1);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!headerSeen) break;
            z.next_in = const_cast<unsigned char*>(body);
            z.avail_in = length;
            while (z.avail_in > 0 && !ended) {
                z.next_out = out.data();
                z.avail_out = out.size();
                const int rc = inflate(&z, Z_NO_FLUSH);
                produced += out.size() - z.avail_out;
                if (produced > expected) {
                    refusal = "the picture's compressed data inflates past the " + std::to_string(expected) +
                              " bytes its size allows (a decompression bomb)";
                    break;
                }
                if (rc == Z_STREAM_END)
                    ended = true;
                else if (rc != Z_OK)
                    break;  // damaged data: the decoder refuses it
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    inflateEnd(&z);
    return refusal;
}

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
    // The decoder inflates into a buffer that grows as long as the data goes on: a bomb is stopped
    // first, so its output and working memory stay within a few times the picture's pixels.
    if (std::string refusal = pngInflationRefusal(bytes); !refusal.empty()) {
        r.error = std::move(refusal);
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

Picture ImageDownload::takePicture() {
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
