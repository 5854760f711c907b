/*
 * Parses JSON text with nlohmann::json and copies the result into the tree of Value nodes that
 * callers see. parse() runs the library with a callback that watches the depth, then hands the
 * finished document to the recursive convert(), which builds each node through the Value::make
 * functions. Failures come back as text in ParseResult::error with value left empty. The pointer()
 * overloads build the paths that name a place in such a tree.
 */
#include "platform/core/json.hpp"

#include <nlohmann/json.hpp>

namespace kb::json {
namespace {

using Json = nlohmann::json;

// Iterative would be needed only past kMaxDepth, which the parser refuses.
Value convert(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            return Value::makeBool(j.get<bool>());
        case Json::value_t::number_integer:
            // A double holds every whole number only up to 2^53, so 9007199254740993 becomes
            // 9007199254740992 in this case and the next, still marked integral.
            return Value::makeNumber(static_cast<double>(j.get<std::int64_t>()), true);
        case Json::value_t::number_unsigned:
            return Value::makeNumber(static_cast<double>(j.get<std::uint64_t>()), true);
        case Json::value_t::number_float:
            return Value::makeNumber(j.get<double>(), false);
        case Json::value_t::string:
            return Value::makeString(j.get<std::string>());
        case Json::value_t::array: {
            std::vector<Value> items;
            items.reserve(j.size());
            for (const Json& item : j) items.push_back(convert(item));
            return Value::makeArray(std::move(items));
        }
        case Json::value_t::object: {
            std::vector<std::pair<std::string, Value>> members;
            members.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it)
                members.emplace_back(it.key(), convert(it.value()));
            return Value::makeObject(std::move(members));
        }
        default:
            return Value::makeNull();
    }
}

// Escapes one token of a JSON pointer, where "/" separates tokens and "~" starts an escape:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps the "~" it writes from being
// escaped again.
std::string escapeToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace

// Scans linearly; the result points into this Value and must not outlive it. The other kinds leave
// members_ empty, so calling this on a non-object yields nullptr.
const Value* Value::get(std::string_view key) const {
    for (const auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

Value Value::makeBool(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

Value Value::makeNumber(double n, bool integral) {
    Value v;
    v.kind_ = Kind::Number;
    v.number_ = n;
    v.integral_ = integral;
    return v;
}

Value Value::makeString(std::string s) {
    Value v;
    v.kind_ = Kind::String;
    v.string_ = std::move(s);
    return v;
}

Value Value::makeArray(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::Array;
    v.items_ = std::move(items);
    return v;
}

Value Value::makeObject(std::vector<std::pair<std::string, Value>> members) {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

ParseResult parse(std::string_view text) {
    ParseResult out;
    bool tooDeep = false;
    Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        // The callback prunes everything once too deep; the error is reported below.
        Json j = Json::parse(text.begin(), text.end(), limit, true, false);
        // Has to come before convert(): a pruned document can still finish without an exception,
        // and would pass for a complete one with parts gone.
        if (tooDeep) {
            out.error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return out;
        }
        out.value = convert(j);
    } catch (const Json::parse_error& e) {
        // The library's text names the byte position; keep its reason after the prefix.
        std::string what = e.what();
        if (const auto colon = what.find("parse error"); colon != std::string::npos)
            what = what.substr(colon);
        out.error = tooDeep ? "nested deeper than " + std::to_string(kMaxDepth) + " levels" : what;
    } catch (const std::exception& e) {
        // Numbers too large for a double, and the like: drop the library's "[json.exception...]" tag.
        std::string what = e.what();
        if (const auto tag = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && tag != std::string::npos)
            what = what.substr(tag + 2);
        out.error = what;
    }
    return out;
}

std::string pointer(std::string_view parent, std::string_view key) {
    return std::string(parent) + "/" + escapeToken(key);
}

std::string pointer(std::string_view parent, std::size_t index) {
    return std::string(parent) + "/" + std::to_string(index);
}

}  // namespace kb::json
