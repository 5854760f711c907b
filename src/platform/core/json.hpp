#pragma once
// A parsed JSON document as a small tree of our own. The parser is iterative and refuses nesting past
// a cap, so no input can exhaust the stack; every value remembers where it stood in the text. Data files
// are read through platform/core/data_file.hpp, which adds the file checks and the size caps.

#include <cstddef>
#include <cstdint>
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
    // A string's text; for a number its text as written in the document.
    const std::string& string() const { return string_; }
    // A string as it stands, a number as written, true or false; none for null, arrays and objects.
    std::optional<std::string> text() const;
    const std::vector<Value>& items() const { return items_; }
    // In document order. A key written twice appears twice; get() finds the later one.
    const std::vector<std::pair<std::string, Value>>& members() const { return members_; }
    // The member under `key`, or none.
    const Value* get(std::string_view key) const;

    // Where the value starts in its document: line and column (in bytes) counted from 1; 0 for a value
    // made in code.
    std::uint32_t line() const { return line_; }
    std::uint32_t column() const { return column_; }

    static Value makeNull() { return Value{}; }
    static Value makeBool(bool b);
    static Value makeNumber(double n, bool integral);
    static Value makeString(std::string s);
    static Value makeArray(std::vector<Value> items);
    static Value makeObject(std::vector<std::pair<std::string, Value>> members);

  private:
    friend class Parser;
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    bool integral_ = false;
    std::uint32_t line_ = 0;
    std::uint32_t column_ = 0;
    double number_ = 0.0;
    std::string string_;
    std::vector<Value> items_;
    std::vector<std::pair<std::string, Value>> members_;
};

// Nesting deeper than this is refused unless a caller asks for less.
inline constexpr int kMaxDepth = 64;

struct ParseResult {
    std::optional<Value> value;
    // Set when value is empty: what is wrong ("expected ',' or ']'"), and where.
    std::string error;
    std::string errorPath;  // JSON pointer of the value being read when it went wrong ("" = the root)
    std::uint32_t errorLine = 0;
    std::uint32_t errorColumn = 0;
};

// Parses a whole document. Invalid UTF-8, control characters inside strings, numbers out of the range
// of a double, trailing text and nesting past `maxDepth` are errors.
ParseResult parse(std::string_view text, int maxDepth = kMaxDepth);

// A JSON pointer to an array item or object member: "/stops/2/heading".
std::string pointer(std::string_view parent, std::string_view key);
std::string pointer(std::string_view parent, std::size_t index);

// The value a JSON pointer names, or the innermost one on its way that exists (a missing member
// resolves to its object); the root for "".
const Value& locate(const Value& root, std::string_view pointer);

// The JSON text of `s` with its quotes, escaping what JSON requires.
std::string quote(std::string_view s);

}  // namespace kb::json
