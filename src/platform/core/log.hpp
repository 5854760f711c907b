#pragma once
// The platform log: info, warning and error lines to a replaceable sink.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

using Sink = std::function<void(LogLevel, std::string_view)>;

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
// Control characters in `text` are written escaped ("\n", "\x1b"), and so are the invisible
// characters that reorder or hide what follows them (C1 controls, bidirectional overrides, embeddings,
// isolates and marks: "\u{202e}"), so a line cannot be forged or made to read otherwise.
void write(LogLevel level, std::string_view text);
// The same escaping, for messages that are printed outside the log.
std::string escapeControls(std::string_view text);
// The length in bytes of such an invisible character at `at` (its code point in `codePoint`), or 0.
std::size_t invisibleFormatAt(std::string_view text, std::size_t at, unsigned& codePoint);

// Replaces the sink and returns the previous one. The default prints to stderr.
Sink setSink(Sink sink);
// Lets captured lines reach stderr too (KERBSIDE_LOG_ECHO=1 in tests), for debugging.
void setEcho(bool echo);

}  // namespace log

// Collects every line written while it lives, instead of the previous sink.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    log::Sink previous_;
};

}  // namespace kb
