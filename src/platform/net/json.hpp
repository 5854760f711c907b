#pragma once
// A read-only view of parsed JSON: kinds, array items, object members by name, values as text.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb::net {

class JsonValue {
  public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind() const;
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    // Items of an array or members of an object; 0 for anything else.
    std::size_t size() const;
    // The item at i of an array; a null value past its end or for anything else.
    JsonValue item(std::size_t i) const;
    // The member of an object, or none.
    std::optional<JsonValue> member(std::string_view name) const;
    std::vector<std::string> keys() const;
    // A string as it stands, a number or a truth value in its text form; none for null, arrays and
    // objects.
    std::optional<std::string> text() const;

  private:
    friend std::optional<JsonValue> parseJson(std::string_view, std::string*);
    JsonValue(std::shared_ptr<const void> root, const void* node) : root_(std::move(root)), node_(node) {}

    std::shared_ptr<const void> root_;  // keeps the parsed document alive
    const void* node_ = nullptr;
};

// Parses a whole document; none (with the reason in `error`) when the text is not JSON.
std::optional<JsonValue> parseJson(std::string_view text, std::string* error = nullptr);

}  // namespace kb::net
