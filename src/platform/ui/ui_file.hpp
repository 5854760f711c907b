#pragma once
// Reading the UI's data files: a bounded read of the file and the checks every reader shares, each
// problem reported as "file: /json/path: what is wrong".

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::ui {

inline constexpr std::size_t kMaxUiFileBytes = 256 * 1024;

// The file's text, or an error in `errors`.
std::optional<std::string> readUiFile(const std::string& file, std::vector<std::string>& errors);

class UiFileReader {
  public:
    UiFileReader(std::string file, std::vector<std::string>& errors)
        : file_(std::move(file)), errors_(errors) {}

    void error(const std::string& path, const std::string& what) {
        errors_.push_back(file_ + ": " + (path.empty() ? "/" : path) + ": " + what);
    }
    // The parsed document, or none (the error reported).
    std::optional<json::Value> parse(const std::string& text);
    // Reports every member of `object` not in `known`.
    void knownFields(const json::Value& object, const std::string& path,
                     std::initializer_list<const char*> known);
    const json::Value* object(const json::Value& parent, const std::string& path, const char* key);
    bool string(const json::Value& parent, const std::string& path, const char* key, std::string& out);
    bool number(const json::Value& parent, const std::string& path, const char* key, float& out, float min,
                float max);
    bool boolean(const json::Value& parent, const std::string& path, const char* key, bool& out);
    bool color(const json::Value& value, const std::string& path, Color& out);

    static std::string kind(const json::Value& v);

  private:
    std::string file_;
    std::vector<std::string>& errors_;
};

}  // namespace kb::ui
