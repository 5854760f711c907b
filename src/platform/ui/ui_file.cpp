#include "platform/ui/ui_file.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ui/theme.hpp"

namespace kb::ui {

std::optional<std::string> readUiFile(const std::string& file, std::vector<std::string>& errors) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        errors.push_back(file + ": /: cannot be read: " + ec.message());
        return std::nullopt;
    }
    if (size > kMaxUiFileBytes) {
        errors.push_back(file + ": /: " + std::to_string(size) + " bytes; a UI file may have at most " +
                         std::to_string(kMaxUiFileBytes));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        errors.push_back(file + ": /: cannot be read");
        return std::nullopt;
    }
    return text;
}

std::optional<json::Value> UiFileReader::parse(const std::string& text) {
    json::ParseResult r = json::parse(text);
    if (!r.value) {
        error("", "not valid JSON: " + r.error);
        return std::nullopt;
    }
    if (!r.value->isObject()) {
        error("", "must be an object, not " + kind(*r.value));
        return std::nullopt;
    }
    return std::move(r.value);
}

std::string UiFileReader::kind(const json::Value& v) {
    switch (v.kind()) {
        case json::Value::Kind::Null:
            return "null";
        case json::Value::Kind::Bool:
            return "a boolean";
        case json::Value::Kind::Number:
            return "a number";
        case json::Value::Kind::String:
            return "a string";
        case json::Value::Kind::Array:
            return "an array";
        case json::Value::Kind::Object:
            return "an object";
    }
    return "?";
}

void UiFileReader::knownFields(const json::Value& object, const std::string& path,
                               std::initializer_list<const char*> known) {
    for (const auto& [key, value] : object.members()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) error(json::pointer(path, key), "unknown field");
    }
}

const json::Value* UiFileReader::object(const json::Value& parent, const std::string& path, const char* key) {
    const json::Value* v = parent.get(key);
    if (!v) return nullptr;
    if (!v->isObject()) {
        error(json::pointer(path, key), "must be an object, not " + kind(*v));
        return nullptr;
    }
    return v;
}

bool UiFileReader::string(const json::Value& parent, const std::string& path, const char* key,
                          std::string& out) {
    const json::Value* v = parent.get(key);
    if (!v) return false;
    if (!v->isString()) {
        error(json::pointer(path, key), "must be a string, not " + kind(*v));
        return false;
    }
    out = v->string();
    return true;
}

bool UiFileReader::number(const json::Value& parent, const std::string& path, const char* key, float& out,
                          float min, float max) {
    const json::Value* v = parent.get(key);
    if (!v) return false;
    if (!v->isNumber()) {
        error(json::pointer(path, key), "must be a number, not " + kind(*v));
        return false;
    }
    if (v->number() < min || v->number() > max) {
        error(json::pointer(path, key),
              "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return false;
    }
    out = static_cast<float>(v->number());
    return true;
}

bool UiFileReader::boolean(const json::Value& parent, const std::string& path, const char* key, bool& out) {
    const json::Value* v = parent.get(key);
    if (!v) return false;
    if (!v->isBool()) {
        error(json::pointer(path, key), "must be true or false, not " + kind(*v));
        return false;
    }
    out = v->boolean();
    return true;
}

bool UiFileReader::color(const json::Value& value, const std::string& path, Color& out) {
    if (!value.isString() || !parseColor(value.string(), out)) {
        error(path, "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return false;
    }
    return true;
}

}  // namespace kb::ui
