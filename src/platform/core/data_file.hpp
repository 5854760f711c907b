#pragma once
// The one way the game reads a JSON data file (levels, environments, vehicles, the build
// configuration, cross promotion, screens, sounds). Whatever is found at the path, reading returns:
// only a regular file is read (a FIFO, a device, a directory is refused; a symbolic link is followed
// and what it names is checked), never more than the kind's size cap, nesting no deeper than its cap,
// parsed without recursion, and no read error escapes as an exception. A file that cannot be read is
// reported like a broken one, so the caller takes one path: skip it and use its built-in fallback.
//
// Every problem is one line that says where it is:
//     "levels/bus/01.json:14:13: /stops/2/at: must be 30 m or more past the previous stop"
// (file, line and column counted from 1, the column in bytes, then the JSON path of the value).
// A file that could not be read at all has no line: "build.json: /: cannot be read: Permission denied".
//
// Use:
//     kb::data::ReadResult r = kb::data::readFile(path, kb::data::FileKind::Sounds);
//     if (!r.ok()) { kb::log::error(r.error + "; using the built-in sounds"); return builtIn(); }
//     const kb::json::Value& root = r.document->root();
//     ... on a bad field: kb::log::error(r.document->problem("/clips/3/gain", "expected 0 to 1"));

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json.hpp"

namespace kb::data {

enum class FileKind { Level, Environment, Vehicles, BuildConfig, CrossPromotion, Screen, Sounds, RemoteRows };

struct Limits {
    std::size_t maxBytes = 0;  // larger files are refused before they are read
    int maxDepth = json::kMaxDepth;
};

Limits limitsFor(FileKind kind);

// A parsed file with its name, for problem lines.
class Document {
  public:
    Document(std::string file, json::Value root) : file_(std::move(file)), root_(std::move(root)) {}

    const std::string& file() const { return file_; }
    const json::Value& root() const { return root_; }

    // "file:L:C: /path: what". The line and column are those of the value at `path`,
    // or of the innermost value on the way there that exists: a missing member points at its object.
    std::string problem(std::string_view path, std::string_view what) const;

  private:
    std::string file_;
    json::Value root_;
};

struct ReadResult {
    std::optional<Document> document;
    std::string error;  // set when document is empty: one problem line

    bool ok() const { return document.has_value(); }
};

// Reads and parses the file at `path`; `name` is how problem lines name it (the path when empty).
ReadResult readFile(const std::filesystem::path& path, FileKind kind, std::string name = {});

// Parses text already in memory (a download, a test) under the kind's caps.
ReadResult parseText(std::string_view text, std::string name, FileKind kind);

struct BytesResult {
    std::optional<std::string> bytes;
    std::string error;  // set when bytes is empty: one problem line
};

// The bytes of a file that is not JSON (a picture), with the same checks: a regular file only, at
// most `maxBytes`, read errors reported.
BytesResult readBytes(const std::filesystem::path& path, std::size_t maxBytes, std::string name = {});

// A problem line for a value of `doc` found at `path` (what Document::problem writes).
std::string problemLine(std::string_view file, std::string_view path, const json::Value* at,
                        std::string_view what);

}  // namespace kb::data
