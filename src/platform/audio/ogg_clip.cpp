/*
 * Decodes a whole Ogg Vorbis file into mono floats at the mixer's rate. The bytes pass a size
 * check and a walk over the page structure before the decoder sees them; the decoded frames are
 * then averaged to one channel, clamped and, where the rate differs, resampled. Each failure
 * returns a message with no samples, so a caller needs to test only the optional. Once the decoder
 * is open, each way out has to close it.
 */
#include "platform/audio/ogg_clip.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/mixer.hpp"
#include "platform/core/data_file.hpp"

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>  // last: it defines short macro names

namespace kb::audio {
namespace {

// Walks the Ogg pages: the file must be whole pages from start to end, the last one marked as the end
// of the stream. A cut-off download fails here even where the decoder would play what it got.
std::string checkPages(const unsigned char* data, std::size_t size) {
    std::size_t at = 0;
    bool ended = false;
    while (at < size) {
        // 27 bytes is the fixed part of a page header. Comparing against what is left, rather than
        // adding to the offset, keeps each read inside the buffer.
        if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0)
            return at == 0 ? "not an Ogg file" : "broken Ogg page at byte " + std::to_string(at);
        const unsigned segments = data[at + 26];
        if (size - at < 27u + segments) return "cut short at byte " + std::to_string(size);
        std::size_t body = 0;
        // The segment table holds one length byte per segment, and their sum is the body. Two
        // segments of 255 and 45 make a page of 27 + 2 + 300 = 329 bytes.
        for (unsigned s = 0; s < segments; ++s) body += data[at + 27 + s];
        const std::size_t page = 27u + segments + body;
        if (size - at < page) return "cut short at byte " + std::to_string(size);
        // Overwritten on each page, so after the loop it tells only whether the last page carried
        // the end flag.
        ended = (data[at + 5] & 0x04) != 0;
        at += page;
    }
    if (!ended) return "cut short: the stream has no end";
    return {};
}

}  // namespace

DecodedClip decodeOgg(const unsigned char* data, std::size_t size) {
    DecodedClip out;
    if (size == 0) {
        out.error = "empty file";
        return out;
    }
    // This cap also keeps the size within the int that the decoder takes.
    if (size > kMaxSoundFileBytes) {
        out.error = "larger than " + std::to_string(kMaxSoundFileBytes) + " bytes";
        return out;
    }
    if (std::string why = checkPages(data, size); !why.empty()) {
        out.error = why;
        return out;
    }
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(size), &err, nullptr);
    if (!v) {
        out.error = "not Ogg Vorbis (decoder error " + std::to_string(err) + ")";
        return out;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    // The chunk buffer and the resampling ratio are derived from these two values, so they are
    // bounded before use.
    if (info.channels < 1 || info.channels > 8 || info.sample_rate < 8000 || info.sample_rate > 192000) {
        stb_vorbis_close(v);
        out.error = "unsupported channels or rate";
        return out;
    }
    // Counted in frames at the file's own rate: 300 s at 48000 Hz is 14,400,000.
    const auto limit = static_cast<std::size_t>(kMaxClipSeconds * info.sample_rate);
    std::vector<float> mono;
    std::vector<float> chunk(4096u * static_cast<std::size_t>(info.channels));
    for (;;) {
        // The size passed in counts floats, but the result counts frames per channel, at most 4096
        // here. Zero ends the loop.
        const int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        for (int f = 0; f < frames; ++f) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; ++c)
                sum += chunk[static_cast<std::size_t>(f * info.channels + c)];
            mono.push_back(sum / static_cast<float>(info.channels));
        }
        // Tested after each chunk, so a very long stream is given up at most one chunk past the
        // limit.
        if (mono.size() > limit) {
            stb_vorbis_close(v);
            out.error = "longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s";
            return out;
        }
    }
    // Must be read before the close, which frees the decoder that holds it.
    const int decodeError = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (mono.empty()) {
        out.error = "no sound in it (decoder error " + std::to_string(decodeError) + ")";
        return out;
    }
    // Clamping alone would let a NaN through, so non-finite samples become silence first.
    for (float& s : mono) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    if (info.sample_rate != static_cast<unsigned>(kSampleRate)) {
        // Linear resampling is plenty for effects recorded at another rate.
        const double ratio = static_cast<double>(info.sample_rate) / kSampleRate;
        // 48000 frames at 48000 Hz become 44100, while 1000 frames at 22050 Hz become 2000. A clip
        // of very few frames at a high rate could round down to none, hence the minimum of one
        // below.
        const auto n = static_cast<std::size_t>(static_cast<double>(mono.size()) / ratio);
        std::vector<float> r(std::max<std::size_t>(1, n));
        for (std::size_t i = 0; i < r.size(); ++i) {
            const double p = static_cast<double>(i) * ratio;
            // With ratio 0.5, output 3 reads position 1.5, halfway between inputs 1 and 2. At the
            // end the last input is repeated instead of reading past it.
            const auto k = std::min(static_cast<std::size_t>(p), mono.size() - 1);
            const float frac = static_cast<float>(p - static_cast<double>(k));
            const float b = k + 1 < mono.size() ? mono[k + 1] : mono[k];
            r[i] = mono[k] + frac * (b - mono[k]);
        }
        mono = std::move(r);
    }
    out.samples = std::move(mono);
    return out;
}

DecodedClip loadOggFile(const std::string& path) {
    // Read like every data file: a regular file only (a FIFO in its place cannot hang the start), capped.
    const data::BytesResult read = data::readBytes(path, kMaxSoundFileBytes);
    // Carries the read error on unchanged, with no samples set, just as a decoding failure does.
    if (!read.bytes) return {std::nullopt, read.error};
    const std::string& bytes = *read.bytes;
    return decodeOgg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace kb::audio
