/*
 * Wraps an nlohmann document so that the library's types stay out of the header. parseJson() puts
 * the document on the heap under shared ownership, and a JsonValue pairs that root with an untyped
 * pointer to one node inside it. item() and member() pass the root on, so a nested value stays
 * valid after the value it came from is gone.
 */
#include "platform/net/json.hpp"

#include <nlohmann/json.hpp>

namespace kb::net {

namespace {

using Json = nlohmann::json;

const Json& node(const void* p) {
    return *static_cast<const Json*>(p);
}

// item() needs a node whose address outlives the call when there is no item to point at.
const Json& nullJson() {
    static const Json value;
    return value;
}

}  // namespace

JsonValue::Kind JsonValue::kind() const {
    switch (node(node_).type()) {
        case Json::value_t::boolean:
            return Kind::Boolean;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return Kind::Number;
        case Json::value_t::string:
            return Kind::String;
        case Json::value_t::array:
            return Kind::Array;
        case Json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Null;
    }
}

std::size_t JsonValue::size() const {
    const Json& j = node(node_);
    return j.is_array() || j.is_object() ? j.size() : 0;
}

JsonValue JsonValue::item(std::size_t i) const {
    const Json& j = node(node_);
    // The const operator[] does not check its index, so the range is tested first.
    if (!j.is_array() || i >= j.size()) return JsonValue(root_, &nullJson());
    return JsonValue(root_, &j[i]);
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    const Json& j = node(node_);
    if (!j.is_object()) return std::nullopt;
    const auto it = j.find(name);
    if (it == j.end()) return std::nullopt;
    // Points at the element inside the document, not at the local iterator.
    return JsonValue(root_, &*it);
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> out;
    const Json& j = node(node_);
    if (!j.is_object()) return out;
    // The default nlohmann object is a sorted map, so keys come in sorted order, not in that of
    // the text.
    for (const auto& [k, v] : j.items()) out.push_back(k);
    return out;
}

std::optional<std::string> JsonValue::text() const {
    const Json& j = node(node_);
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number() || j.is_boolean()) return j.dump();
    return std::nullopt;
}

std::optional<JsonValue> parseJson(std::string_view text, std::string* error) {
    // The false turns exceptions off; a syntax error then shows as a discarded value.
    auto doc = std::make_shared<Json>(Json::parse(text, nullptr, false));
    if (doc->is_discarded()) {
        if (error) *error = "not JSON";
        return std::nullopt;
    }
    // Taken before the move below, which leaves `doc` null.
    const void* root = doc.get();
    return JsonValue(std::shared_ptr<const void>(std::move(doc)), root);
}

}  // namespace kb::net
