#include "platform/core/log.hpp"

#include <cstdio>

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

void write(LogLevel level, std::string_view text) {
    if (auto& sink = currentSink()) sink(level, text);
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

int LogCapture::count(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace kb
