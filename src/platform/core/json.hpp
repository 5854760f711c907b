#pragma once
// A parsed JSON document as a small tree of our own, so game code reads data files without seeing the
// parser library. Objects keep their keys in file order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb::json {

class Value {
  public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool boolean() const { return bool_; }
    double number() const { return number_; }
    // Whether the number was written without a fraction or exponent.
    bool integral() const { return integral_; }
    const std::string& string() const { return string_; }
    const std::vector<Value>& items() const { return items_; }
    const std::vector<std::pair<std::string, Value>>& members() const { return members_; }
    // The member under `key`, or none.
    const Value* get(std::string_view key) const;

    static Value makeNull() { return Value{}; }
    static Value makeBool(bool b);
    static Value makeNumber(double n, bool integral);
    static Value makeString(std::string s);
    static Value makeArray(std::vector<Value> items);
    static Value makeObject(std::vector<std::pair<std::string, Value>> members);

  private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    bool integral_ = false;
    double number_ = 0.0;
    std::string string_;
    std::vector<Value> items_;
    std::vector<std::pair<std::string, Value>> members_;
};

// Nesting deeper than this is refused, so a hostile file cannot exhaust the stack.
inline constexpr int kMaxDepth = 64;

struct ParseResult {
    std::optional<Value> value;
    std::string error;  // set when value is empty: what is wrong and where (line, column)
};

// Parses a whole document. Invalid UTF-8, trailing text and nesting past kMaxDepth are errors.
ParseResult parse(std::string_view text);

// A JSON pointer to an array item or object member: "/stops/2/heading".
std::string pointer(std::string_view parent, std::string_view key);
std::string pointer(std::string_view parent, std::size_t index);

}  // namespace kb::json
