/*
 * Walks the chunks of a PNG held in memory and inflates its pixel data into a scratch buffer only
 * to count the bytes. The header chunk sets how many bytes the picture may give, and the data
 * chunks then pass in order through one zlib stream. Going past that number gives a refusal text,
 * while truncated or damaged data is left for the decoder to judge.
 */
#include "platform/core/picture_check.hpp"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace kb {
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
    // Bits round up to whole bytes: 5 pixels of 1 bit take (5 + 7) / 8 = 1 byte, so 2 a row with
    // the filter byte. An empty pass has no rows and so no filter bytes.
    const auto rows = [&](std::uint64_t pw, std::uint64_t ph) -> std::uint64_t {
        return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(w, h);
    // The seven passes' origins and steps.
    const int x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
    const int dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    // Counts the columns and rows from the pass's origin on, rounded up: in the second pass a
    // width of 5 gives (5 + 8 - 4 - 1) / 8 = 1 column, a width of 4 gives none.
    for (int p = 0; p < 7; ++p)
        total +=
            rows((w + static_cast<std::uint32_t>(dx[p] - x0[p]) - 1) / static_cast<std::uint32_t>(dx[p]),
                 (h + static_cast<std::uint32_t>(dy[p] - y0[p]) - 1) / static_cast<std::uint32_t>(dy[p]));
    return total;
}

}  // namespace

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
        // The loop condition keeps at + 12 within the size, so this subtraction cannot wrap.
        if (length > bytes.size() - at - 12) break;  // truncated: the decoder says so
        const unsigned char* body = data + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            headerSeen = true;
            expected = pngRawBytes(bigEndian(body), bigEndian(body + 4), body[8], body[9], body[12] == 1);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!headerSeen) break;
            z.next_in = const_cast<unsigned char*>(body);
            z.avail_in = length;
            // The stream state carries over from one chunk to the next, as the compressed data may
            // be split anywhere.
            while (z.avail_in > 0 && !ended) {
                z.next_out = out.data();
                z.avail_out = out.size();
                const int rc = inflate(&z, Z_NO_FLUSH);
                produced += out.size() - z.avail_out;
                // Checked after each buffer, so the work stops at most 16384 bytes past the limit.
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
        // Length, type and checksum take 4 bytes each: a 13-byte header at 8 puts the next chunk
        // at 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    inflateEnd(&z);
    return refusal;
}

}  // namespace kb
