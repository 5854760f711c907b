#include "platform/core/log.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace kb {
namespace {

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void printLine(LogLevel level, std::string_view text) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

log::Sink& currentSink() {
    static log::Sink sink = printLine;
    return sink;
}

bool& echo() {
    static bool on = false;
    return on;
}

}  // namespace

namespace log {

std::size_t invisibleFormatAt(std::string_view text, std::size_t at, unsigned& codePoint) {
    // UTF-8 of the C1 controls (U+0080..U+009F) and of the marks that reorder or hide text: the Arabic
    // letter mark U+061C, U+200E/U+200F, the embeddings and overrides U+202A..U+202E and the isolates
    // U+2066..U+2069.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    if (byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) {
        codePoint = byte(1);
        return 2;
    }
    if (byte(0) == 0xd8 && byte(1) == 0x9c) {
        codePoint = 0x061c;
        return 2;
    }
    if (byte(0) == 0xe2 && byte(1) == 0x80 &&
        (byte(2) == 0x8e || byte(2) == 0x8f || (byte(2) >= 0xaa && byte(2) <= 0xae))) {
        codePoint = 0x2000 + (byte(2) - 0x80);
        return 3;
    }
    if (byte(0) == 0xe2 && byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa9) {
        codePoint = 0x2040 + (byte(2) - 0x80);
        return 3;
    }
    return 0;
}

std::string escapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        unsigned codePoint = 0;
        if (const std::size_t n = u >= 0x80 ? invisibleFormatAt(text, i, codePoint) : 0) {
            out += "\\u{";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(codePoint >> shift) & 15];
            out += '}';
            i += n - 1;
        } else if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

void write(LogLevel level, std::string_view text) {
    // Scene loads prepare on a worker thread, which may log too: one line at a time.
    static std::recursive_mutex lines;
    const std::lock_guard lock(lines);
    auto& sink = currentSink();
    if (!sink) return;
    // One call is one line: a value with a line break in it (a scene name, a downloaded text) must not
    // start a line of its own that reads like the game's.
    // Nor may it reorder what is shown after it: 0xc2, 0xd8 and 0xe2 start the characters that do.
    const bool clean = std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || u == 0xc2 || u == 0xd8 || u == 0xe2;
    });
    if (clean) {
        sink(level, text);
    } else {
        sink(level, escapeControls(text));
    }
}
void info(std::string_view text) {
    write(LogLevel::Info, text);
}
void warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void error(std::string_view text) {
    write(LogLevel::Error, text);
}

Sink setSink(Sink sink) {
    Sink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void setEcho(bool on) {
    echo() = on;
}

}  // namespace log

LogCapture::LogCapture() {
    // The sink holds this object's address, and in nested captures previous_ holds the outer one's
    // sink, so captures must end in the reverse order of their creation.
    previous_ = log::setSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
        if (echo()) printLine(level, text);
    });
}

LogCapture::~LogCapture() {
    log::setSink(std::move(previous_));
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

// Counts lines, not occurrences; an empty fragment matches every line.
int LogCapture::count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace kb
