/*
 * Reads single fields of a parsed JSON document and records what is wrong with them, so that a
 * caller can go on and report many problems at once. The readers that take a key share one
 * contract: an absent field gives false or null without an error, a wrong one gives the same with
 * an error, and the output is written only on success, so defaults set beforehand survive.
 */
#include "platform/ui/ui_file.hpp"

#include "platform/ui/theme.hpp"

namespace kb::ui {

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
    // Reached only by a kind outside the cases above.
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
    // Both limits are allowed values: with 20 to 200, 20 passes and 19.9 is reported.
    // std::to_string prints six decimals, so that message reads "between 20.000000 and
    // 200.000000".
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

// Takes the value itself rather than a parent and a key, so the caller deals with absence. The
// kind is tested first because string() is meant for strings only.
bool UiFileReader::color(const json::Value& value, const std::string& path, Color& out) {
    if (!value.isString() || !parseColor(value.string(), out)) {
        error(path, "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return false;
    }
    return true;
}

}  // namespace kb::ui
