/*
 * Turns a path or a block of text into either a result or one line saying what went wrong. Reading
 * a JSON file looks up the cap for its kind, fetches the bytes with the checks on type and size,
 * then hands them to the parser under the same limits; text already in memory joins at that last
 * step. Failures travel in the result's error string, and the first one ends the call.
 */
#include "platform/core/data_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kb::data {
namespace {

std::string systemError(int code) {
    return std::strerror(code);
}

// Asked once a regular file has been ruled out, so the last line covers whatever none of the tests
// recognise.
const char* typeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string fileLine(std::string_view file, std::string_view what) {
    return std::string(file) + ": /: " + std::string(what);
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Limits limitsFor(FileKind kind) {
    constexpr std::size_t kKiB = 1024;
    switch (kind) {
        case FileKind::Level:
        case FileKind::Vehicles:
        case FileKind::Screen:
        case FileKind::RemoteRows:
            return {1024 * kKiB, json::kMaxDepth};
        case FileKind::CrossPromotion:
        case FileKind::Sounds:
            return {256 * kKiB, json::kMaxDepth};
        case FileKind::Environment:
        case FileKind::BuildConfig:
            return {64 * kKiB, json::kMaxDepth};
    }
    // Reached only by a value that is none of the enumerators; it gets the smallest cap, 64 * 1024
    // = 65536 bytes.
    return {64 * kKiB, json::kMaxDepth};
}

std::string problemLine(std::string_view file, std::string_view path, const json::Value* at,
                        std::string_view what) {
    std::string line(file);
    // Without a value, or with one that has no line, the position is left out and the line reads
    // "file: /path: what".
    if (at && at->line() > 0) line += ":" + std::to_string(at->line()) + ":" + std::to_string(at->column());
    return line + ": " + (path.empty() ? std::string("/") : std::string(path)) + ": " + std::string(what);
}

std::string Document::problem(std::string_view path, std::string_view what) const {
    return problemLine(file_, path, &json::locate(root_, path), what);
}

ReadResult parseText(std::string_view text, std::string name, FileKind kind) {
    ReadResult out;
    const Limits limits = limitsFor(kind);
    // Checked before parsing, so oversized text costs no parse. Text of exactly the cap is
    // accepted.
    if (text.size() > limits.maxBytes) {
        out.error = fileLine(name, std::to_string(text.size()) + " bytes; at most " +
                                       std::to_string(limits.maxBytes) + " are read");
        return out;
    }
    json::ParseResult parsed = json::parse(text, limits.maxDepth);
    if (!parsed.value) {
        // Built by hand because a failed parse leaves no value to take a line and column from; the
        // parser's own error position is used.
        out.error = name + ":" + std::to_string(parsed.errorLine) + ":" + std::to_string(parsed.errorColumn) +
                    ": " + (parsed.errorPath.empty() ? std::string("/") : parsed.errorPath) +
                    ": not valid JSON: " + parsed.error;
        return out;
    }
    out.document.emplace(std::move(name), std::move(*parsed.value));
    return out;
}

BytesResult readBytes(const std::filesystem::path& path, std::size_t maxBytes, std::string name) {
    if (name.empty()) name = path.string();
    BytesResult out;
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor d{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0) {
        // Saved at once, since the lstat below may overwrite errno.
        const int code = errno;
        struct stat link {};
        // Opening follows links, so a dangling link reports ENOENT just like a missing file. lstat
        // looks at the link itself and tells the two apart.
        if (code == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            out.error = fileLine(name, "cannot be read: a symbolic link to a missing file");
        else
            out.error = fileLine(name, "cannot be read: " + systemError(code));
        return out;
    }
    // The descriptor's own type: what the path named when it was opened, links followed.
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) {
        out.error = fileLine(name, "cannot be read: " + systemError(errno));
        return out;
    }
    // A directory can be opened read-only without error, so it has to be refused here.
    if (!S_ISREG(st.st_mode)) {
        out.error =
            fileLine(name, std::string("cannot be read: ") + typeName(st.st_mode) + ", not a regular file");
        return out;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        out.error = fileLine(
            name, std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + " are read");
        return out;
    }
    // Reads at most one byte past the cap, so a file that grows while it is read is still refused.
    std::string text;
    // The spare byte lets an unchanged file finish without growing the buffer: 100 bytes get room
    // for 101, and the second read returns 0.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (text.size() > maxBytes) break;
            // Grows up to one byte past the cap. With a cap of 65536 and a reported size of 0, the
            // buffer goes 1, 4098, 12292, 28680, 61456, 65537.
            text.resize(std::min(maxBytes + 1, text.size() * 2 + 4096));
        }
        const ssize_t n = ::read(d.fd, text.data() + used, text.size() - used);
        if (n < 0) {
            // A signal interrupted the read before it took anything, so it is simply tried again.
            if (errno == EINTR) continue;
            out.error = fileLine(name, "cannot be read: " + systemError(errno));
            return out;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) {
        out.error = fileLine(name, "more than " + std::to_string(maxBytes) + " bytes; at most " +
                                       std::to_string(maxBytes) + " are read");
        return out;
    }
    text.resize(used);
    out.bytes = std::move(text);
    return out;
}

ReadResult readFile(const std::filesystem::path& path, FileKind kind, std::string name) {
    // Settled here so that read errors and parse errors name the file alike.
    if (name.empty()) name = path.string();
    BytesResult bytes = readBytes(path, limitsFor(kind).maxBytes, name);
    if (!bytes.bytes) {
        ReadResult out;
        out.error = std::move(bytes.error);
        return out;
    }
    return parseText(*bytes.bytes, std::move(name), kind);
}

}  // namespace kb::data
