#pragma once
// PNG decompression bombs of a chosen file size: a valid header for a square RGBA picture (a 1024 side
// is 4 MB of scanlines), then compressed zeros that inflate to about a thousand times their size. Made
// without inflating anything: one compressed megabyte of zeros, closed by a full flush, is the same bytes
// every time and is repeated.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kb::test {

inline void appendBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

inline void appendChunk(std::string& out, const char* type, std::string_view body) {
    appendBigEndian(out, static_cast<std::uint32_t>(body.size()));
    std::string typed = std::string(type, 4) + std::string(body);
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                          static_cast<uInt>(typed.size()))));
}

// A PNG of `width` x `height` RGBA whose compressed data is `zlib`.
inline std::string pngWithData(std::uint32_t width, std::uint32_t height, std::string_view zlib) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    appendChunk(out, "IHDR", header);
    // In chunks of 64 KB, as encoders write them.
    for (std::size_t at = 0; at < zlib.size(); at += 65536) appendChunk(out, "IDAT", zlib.substr(at, 65536));
    appendChunk(out, "IEND", "");
    return out;
}

// About `bytes` long; inflates to about 1000 times that.
inline std::string pngBomb(std::size_t bytes, std::uint32_t side = 1024) {
    z_stream z{};
    deflateInit(&z, 9);
    const std::string zeros(1 << 20, '\0');
    std::string segment(1 << 16, '\0');
    auto compress = [&](int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(zeros.size());
        std::string out;
        do {
            z.next_out = reinterpret_cast<Bytef*>(segment.data());
            z.avail_out = static_cast<uInt>(segment.size());
            deflate(&z, flush);
            out.append(segment.data(), segment.size() - z.avail_out);
        } while (z.avail_out == 0);
        return out;
    };
    std::string stream = compress(Z_FULL_FLUSH);  // with the zlib header
    const std::string repeated = compress(Z_FULL_FLUSH);
    while (stream.size() + repeated.size() < bytes) stream += repeated;
    stream += compress(Z_FINISH);  // a last empty block; its checksum is wrong, which nothing reaches
    deflateEnd(&z);
    return pngWithData(side, side, stream);
}

}  // namespace kb::test
