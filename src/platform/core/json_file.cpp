/*
 * Turns a JSON document into a flat map from path to value. readJsonFile() loads the bytes and
 * passes them to parseJson(), which lets nlohmann::json parse them and then has flatten() walk the
 * tree. Failures end up in JsonFile::error, worded to follow a file name, and leave values empty.
 */
#include "platform/core/json_file.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kb {
namespace {

using Json = nlohmann::json;

// Stores the children first and then the value itself under its own path: {"a": {"b": [7]}} gives
// "a.b[0]", "a.b", "a" and finally "" for the root. An empty path adds no dot, so top-level keys
// stand bare.
void flatten(const Json& value, const std::string& path, std::map<std::string, JsonLeaf>& out) {
    JsonLeaf leaf;
    switch (value.type()) {
        case Json::value_t::object:
            leaf.kind = JsonLeaf::Kind::Object;
            for (const auto& [key, child] : value.items())
                flatten(child, path.empty() ? key : path + "." + key, out);
            break;
        case Json::value_t::array: {
            leaf.kind = JsonLeaf::Kind::Array;
            std::size_t i = 0;
            for (const Json& child : value) flatten(child, path + "[" + std::to_string(i++) + "]", out);
            break;
        }
        case Json::value_t::string:
            leaf.kind = JsonLeaf::Kind::String;
            leaf.text = value.get<std::string>();
            break;
        case Json::value_t::boolean:
            leaf.kind = JsonLeaf::Kind::Boolean;
            leaf.flag = value.get<bool>();
            leaf.text = leaf.flag ? "true" : "false";
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            leaf.kind = JsonLeaf::Kind::Number;
            leaf.number = value.get<double>();
            // This is the library's rendering, not the spelling in the file: 1.50 gives "1.5".
            // Large whole numbers keep digits here that the double in number rounds away.
            leaf.text = value.dump();
            break;
        default:
            leaf.kind = JsonLeaf::Kind::Null;
            break;
    }
    out[path] = std::move(leaf);
}

}  // namespace

const char* jsonKindName(JsonLeaf::Kind kind) {
    switch (kind) {
        case JsonLeaf::Kind::String:
            return "a string";
        case JsonLeaf::Kind::Number:
            return "a number";
        case JsonLeaf::Kind::Boolean:
            return "a boolean";
        case JsonLeaf::Kind::Null:
            return "null";
        case JsonLeaf::Kind::Object:
            return "an object";
        case JsonLeaf::Kind::Array:
            return "an array";
    }
    return "?";
}

// Needs the exact path. The pointer goes into the values map, so it lasts until that entry or the
// JsonFile is gone.
const JsonLeaf* JsonFile::find(const std::string& path) const {
    auto it = values.find(path);
    return it == values.end() ? nullptr : &it->second;
}

JsonFile parseJson(const std::string& text) {
    JsonFile file;
    try {
        flatten(Json::parse(text), "", file.values);
    } catch (const Json::exception& e) {
        // The library's text says where: "parse error at line 3, column 7: ...".
        std::string why = e.what();
        if (const auto at = why.find("] "); at != std::string::npos) why.erase(0, at + 2);
        file.error = "is not valid JSON (" + why + ")";
        file.values.clear();
    }
    return file;
}

JsonFile readJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        JsonFile file;
        file.error = "cannot be read";
        return file;
    }
    // An empty file gets this far and is reported by the parser as invalid JSON, not as
    // unreadable.
    std::ostringstream text;
    text << in.rdbuf();
    return parseJson(text.str());
}

}  // namespace kb
