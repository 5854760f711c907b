#pragma once
// The checks every reader of the UI's data files shares, each problem reported as
// "file:line:column: /json/path: what is wrong".

#include <string>
#include <vector>

#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"
#include "platform/ui/widgets.hpp"

namespace kb::ui {

class UiFileReader {
  public:
    UiFileReader(const data::Document& document, std::vector<std::string>& errors)
        : document_(document), errors_(errors) {}

    void error(const std::string& path, const std::string& what) {
        errors_.push_back(document_.problem(path.empty() ? "/" : path, what));
    }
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
    const data::Document& document_;
    std::vector<std::string>& errors_;
};

}  // namespace kb::ui
