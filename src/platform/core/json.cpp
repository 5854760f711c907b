/*
 * Turns JSON text into a tree of Values, and reads, addresses and writes such trees. parse() runs
 * a one-use Parser whose document() loop moves one cursor over the text, filling containers on a
 * stack and handing each finished value to the container below it. The reading helpers share that
 * cursor and report through fail(), which keeps the first error; run() then copies it out with its
 * position and path. The rest works without the parser: Value's lookups and factories, pointer()
 * to build JSON pointers, locate() to follow them, and quote() to write a string.
 */
#include "platform/core/json.hpp"

#include <charconv>
#include <system_error>

#include "platform/core/number_text.hpp"

namespace kb::json {

// Reads a document with an explicit stack of open containers: the depth of the input never becomes
// the depth of the call stack.
class Parser {
  public:
    Parser(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    ParseResult run() {
        ParseResult out;
        std::optional<Value> root = document();
        if (!root) {
            out.error = error_;
            out.errorLine = errorLine_;
            out.errorColumn = errorColumn_;
            // Works because a failed document() leaves stack_ as it was: the containers still open
            // are exactly the path to the spot that failed.
            out.errorPath = currentPath();
            return out;
        }
        out.value = std::move(root);
        return out;
    }

  private:
    // One container whose closing bracket has not been read yet. stack_ holds them from the root
    // at the bottom to the innermost on top.
    struct Open {
        Value value;      // the array or object being filled
        std::string key;  // objects: the key of the member being read
        // Values already finished in this container; in an array that is also the index of the
        // item being read, which currentPath() relies on.
        std::size_t count = 0;
    };

    // The outer loop reads one value, the inner one closes whatever ends after it. For [1,{}] the
    // array is pushed, 1 is appended and the comma leads back to the outer loop; {} is pushed and
    // closed at once, popped and appended, then ] pops the array and the empty stack ends the
    // document.
    std::optional<Value> document() {
        skipSpace();
        // Empty on entry to the closing loop means the container on top of the stack is itself the
        // finished value; otherwise it holds a scalar just read.
        std::optional<Value> finished;
        for (;;) {
            // Read one value; a container opens and the loop goes on inside it.
            skipSpace();
            Value v;
            // Taken before any character of the value is consumed, so a container is placed at its
            // opening bracket and a string at its quote.
            mark(v);
            if (atEnd()) return fail("unexpected end of the text");
            const char c = text_[pos_];
            if (c == '[' || c == '{') {
                // Checked before the push, so exactly maxDepth_ containers may be open at once and
                // scalars do not count. With a limit of 2, [[1]] passes and [[[1]]] is refused at
                // its third bracket.
                if (static_cast<int>(stack_.size()) >= maxDepth_)
                    return fail("nested deeper than " + std::to_string(maxDepth_) + " levels");
                ++pos_;
                v.kind_ = c == '[' ? Value::Kind::Array : Value::Kind::Object;
                // Must come before memberKey(), which stores the key it reads in the top entry of
                // the stack.
                stack_.push_back(Open{std::move(v), {}, 0});
                skipSpace();
                const char close = c == '[' ? ']' : '}';
                // An empty container is recognised only here, right after its opening. After a
                // comma a value or key is required, so [1,] fails with "expected a value" and
                // {"a":1,} for want of a key.
                if (!atEnd() && text_[pos_] == close) {
                    ++pos_;
                } else {
                    if (c == '{' && !memberKey()) return std::nullopt;
                    continue;
                }
            } else if (!scalar(v)) {
                return std::nullopt;
            } else {
                finished = std::move(v);
            }
            // Close every container that ends here, handing each finished value to its parent.
            for (;;) {
                if (!finished) {
                    finished = std::move(stack_.back().value);
                    stack_.pop_back();
                }
                // The finished value has no parent, so it is the root; only white space may follow
                // it.
                if (stack_.empty()) {
                    skipSpace();
                    if (!atEnd()) return fail("unexpected text after the document");
                    return finished;
                }
                Open& top = stack_.back();
                if (top.value.kind_ == Value::Kind::Array)
                    top.value.items_.push_back(std::move(*finished));
                else
                    top.value.members_.emplace_back(std::move(top.key), std::move(*finished));
                // Cleared so that a closing bracket read next makes the loop pop this container
                // instead of handing over the same value again.
                finished.reset();
                ++top.count;
                skipSpace();
                const bool array = top.value.kind_ == Value::Kind::Array;
                if (atEnd()) return fail("unexpected end of the text");
                const char next = text_[pos_];
                if (next == ',') {
                    ++pos_;
                    if (!array && !memberKey()) return std::nullopt;
                    break;  // read the next item or member
                }
                if (next == (array ? ']' : '}')) {
                    ++pos_;
                    continue;  // this container is finished too
                }
                return fail(array ? "expected ',' or ']'" : "expected ',' or '}'");
            }
        }
    }

    // After '{' or ',' in an object: the key and its ':'.
    bool memberKey() {
        skipSpace();
        if (atEnd() || text_[pos_] != '"') {
            fail("expected a key in double quotes");
            return false;
        }
        // Read through string(), so escapes in a key are decoded before it is stored.
        std::string key;
        if (!string(key)) return false;
        skipSpace();
        if (atEnd() || text_[pos_] != ':') {
            fail("expected ':' after the key");
            return false;
        }
        ++pos_;
        stack_.back().key = std::move(key);
        return true;
    }

    // Reads any value that is not a container. The caller has made sure there is a character at
    // pos_; on false the error is already set.
    bool scalar(Value& v) {
        const char c = text_[pos_];
        if (c == '"') {
            v.kind_ = Value::Kind::String;
            return string(v.string_);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(v);
        if (word("true")) {
            v.kind_ = Value::Kind::Bool;
            v.bool_ = true;
            return true;
        }
        if (word("false")) {
            // bool_ needs no assignment, since a new Value starts out false; likewise null below
            // needs no kind, as Null is the default.
            v.kind_ = Value::Kind::Bool;
            return true;
        }
        if (word("null")) return true;
        fail("expected a value");
        return false;
    }

    // Consumes w only on a full match, so a failed try leaves the cursor for the next one. What
    // follows the word is not checked here: in [truex] the x is refused by document(), which
    // expects a comma or bracket.
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    // Walks the JSON grammar first and converts afterwards, so forms a conversion routine might
    // accept but JSON does not, such as "1." or "+1", never get that far.
    bool number(Value& v) {
        const std::size_t start = pos_;
        bool integral = true;
        if (text_[pos_] == '-') ++pos_;
        if (atEnd() || !digit(text_[pos_])) return fail("expected a digit"), false;
        // A leading zero stands alone. In 01 the number ends after the 0, and the 1 is refused by
        // the caller as an unexpected character.
        if (text_[pos_] == '0') {
            ++pos_;
        } else {
            while (!atEnd() && digit(text_[pos_])) ++pos_;
        }
        if (!atEnd() && text_[pos_] == '.') {
            // Depends on the spelling, not the value: 1.0 and 1e3 are both non-integral.
            integral = false;
            ++pos_;
            if (atEnd() || !digit(text_[pos_])) return fail("expected a digit after '.'"), false;
            while (!atEnd() && digit(text_[pos_])) ++pos_;
        }
        bool negativeExponent = false;
        if (!atEnd() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            integral = false;
            ++pos_;
            if (!atEnd() && (text_[pos_] == '+' || text_[pos_] == '-'))
                negativeExponent = text_[pos_++] == '-';
            if (atEnd() || !digit(text_[pos_])) return fail("expected a digit in the exponent"), false;
            while (!atEnd() && digit(text_[pos_])) ++pos_;
        }
        const std::string_view written = text_.substr(start, pos_ - start);
        double n = 0.0;
        const auto [end, ec] = readDouble(written, n);
        if (ec == std::errc::result_out_of_range) {
            // Too small to tell from zero is zero; too large for a double is an error.
            const std::string_view digits = written.substr(written[0] == '-' ? 1 : 0);
            if (!negativeExponent && digits.substr(0, 2) != "0." && digits != "0") {
                // Moves the cursor back so the reported column is where the number starts, not
                // where it ends.
                pos_ = start;
                return fail("number out of range"), false;
            }
            n = written[0] == '-' ? -0.0 : 0.0;
        } else if (ec != std::errc() || end != written.data() + written.size()) {
            pos_ = start;
            return fail("not a number"), false;
        }
        v.kind_ = Value::Kind::Number;
        v.number_ = n;
        v.integral_ = integral;
        // Keeps the spelling beside the double, so digits a double cannot hold are still available
        // to text() and string().
        v.string_ = std::string(written);
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Value of one hex digit in either case, or -1 for any other character.
    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads four digits, most significant first: 00e9 gives 0xe9. The cursor stops at the first
    // bad character, which is where the error is reported.
    bool hex4(unsigned& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = atEnd() ? -1 : hex(text_[pos_]);
            if (h < 0) return fail("expected four hex digits after \\u"), false;
            out = out * 16 + static_cast<unsigned>(h);
            ++pos_;
        }
        return true;
    }

    // Appends a code point as one to four bytes, six bits in each continuation byte. For 0xe9 the
    // lead byte is 0xc0 | 3 = 0xc3 and the next 0x80 | 0x29 = 0xa9. Callers must have ruled out
    // surrogates and values past U+10FFFF.
    static void utf8(unsigned cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // One UTF-8 sequence starting at pos_, checked (no overlong forms, surrogates or values past
    // U+10FFFF), copied to out.
    bool utf8Sequence(std::string& out) {
        const auto b0 = static_cast<unsigned char>(text_[pos_]);
        int extra = 0;
        unsigned cp = 0;
        // Lead bytes 0xc0 and 0xc1 could only start overlong forms, and those above 0xf4 only
        // values past U+10FFFF, so they fall through to the error along with stray continuation
        // bytes.
        if (b0 >= 0xc2 && b0 <= 0xdf) {
            extra = 1;
            cp = b0 & 0x1f;
        } else if (b0 >= 0xe0 && b0 <= 0xef) {
            extra = 2;
            cp = b0 & 0x0f;
        } else if (b0 >= 0xf0 && b0 <= 0xf4) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            return fail("invalid UTF-8"), false;
        }
        // The last byte of the sequence must lie inside the text; this guards the reads in the
        // loop below.
        if (pos_ + static_cast<std::size_t>(extra) >= text_.size()) return fail("invalid UTF-8"), false;
        for (int i = 1; i <= extra; ++i) {
            const auto b = static_cast<unsigned char>(text_[pos_ + static_cast<std::size_t>(i)]);
            if ((b & 0xc0) != 0x80) return fail("invalid UTF-8"), false;
            cp = (cp << 6) | (b & 0x3f);
        }
        // Smallest code point that needs each number of extra bytes. E0 80 80 decodes to 0, below
        // 0x800, and is refused as overlong.
        const unsigned least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return fail("invalid UTF-8"), false;
        out.append(text_.substr(pos_, static_cast<std::size_t>(extra) + 1));
        // Moved only once the whole sequence has passed, so an error column points at its lead
        // byte.
        pos_ += static_cast<std::size_t>(extra) + 1;
        return true;
    }

    // Appends the decoded string to out, starting with the cursor on the opening quote and ending
    // just past the closing one.
    bool string(std::string& out) {
        ++pos_;  // the opening quote
        for (;;) {
            if (atEnd()) return fail("unterminated string"), false;
            const char c = text_[pos_];
            // Compared as unsigned because plain char may be signed, and bytes from 0x80 up would
            // then be negative and count as control characters.
            const auto u = static_cast<unsigned char>(c);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // This also refuses a raw line break, which is why skipSpace() is the only place that
            // has to count lines.
            if (u < 0x20) return fail("control character in a string (write it as an escape)"), false;
            if (u >= 0x80) {
                if (!utf8Sequence(out)) return false;
                continue;
            }
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            if (atEnd()) return fail("unterminated string"), false;
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xdc00 && cp <= 0xdfff) return fail("lone low surrogate in \\u escape"), false;
                    if (cp >= 0xd800 && cp <= 0xdbff) {
                        unsigned low = 0;
                        // If hex4() fails here its own message stands, as fail() ignores a second
                        // error.
                        if (!word("\\u") || !hex4(low) || low < 0xdc00 || low > 0xdfff)
                            return fail("high surrogate without its low half"), false;
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    }
                    utf8(cp, out);
                    break;
                }
                default:
                    // Steps back onto the character after the backslash, so the error column names
                    // it.
                    --pos_;
                    return fail("unknown escape"), false;
            }
        }
    }

    void skipSpace() {
        while (!atEnd()) {
            const char c = text_[pos_];
            // Only '\n' starts a new line, so "\r\n" counts once and a lone '\r' not at all.
            if (c == '\n') {
                ++line_;
                lineStart_ = pos_ + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++pos_;
        }
    }

    bool atEnd() const { return pos_ >= text_.size(); }

    void mark(Value& v) const {
        v.line_ = line_;
        v.column_ = static_cast<std::uint32_t>(pos_ - lineStart_ + 1);
    }

    // The return type lets functions that return an optional pass the result straight on; those
    // returning bool write "fail(...), false". The first error wins, so callers may fail again on
    // the way out without hiding the cause. Messages must not be empty, since an empty error_
    // means none so far.
    std::nullopt_t fail(std::string what) {
        if (error_.empty()) {
            error_ = std::move(what);
            errorLine_ = line_;
            // Line breaks only occur between tokens, so the line is still the one counted.
            errorColumn_ = static_cast<std::uint32_t>(pos_ - lineStart_ + 1);
        }
        return std::nullopt;
    }

    // One token for each open container, from the root inwards. In {"a":[1,x]} the object is at
    // key a and the array has one finished item, so the error at x gets "/a/1".
    std::string currentPath() const {
        std::string path;
        for (const Open& o : stack_)
            path = o.value.kind_ == Value::Kind::Array ? pointer(path, o.count) : pointer(path, o.key);
        return path;
    }

    // A view, so the text must outlive the parser. The Values copy what they keep and do not need
    // it afterwards.
    std::string_view text_;
    int maxDepth_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 1;
    // Offset of the first byte of the current line; a column is pos_ - lineStart_ + 1, in bytes.
    std::size_t lineStart_ = 0;
    std::vector<Open> stack_;
    std::string error_;
    std::uint32_t errorLine_ = 0;
    std::uint32_t errorColumn_ = 0;
};

namespace {

// Escapes a key for use in a JSON pointer, where '/' separates tokens and '~' starts an escape:
// "a/b~c" becomes "a~1b~0c". locate() undoes it.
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

std::optional<std::string> Value::text() const {
    switch (kind_) {
        case Kind::String:
        case Kind::Number:
            return string_;
        case Kind::Bool:
            return std::string(bool_ ? "true" : "false");
        default:
            return std::nullopt;
    }
}

// Searches from the back so the last of several equal keys wins: {"a":1,"a":2} gives 2. A value
// that is not an object has no members and gives null. The pointer refers into this value and
// lasts only as long as its members stay put.
const Value* Value::get(std::string_view key) const {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

Value Value::makeBool(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

// There is no source text to keep, so string_ stays empty, unlike in a parsed number.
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

// Members are kept in the order given and duplicates are not removed, as in a parsed object.
Value Value::makeObject(std::vector<std::pair<std::string, Value>> members) {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

ParseResult parse(std::string_view text, int maxDepth) {
    return Parser(text, maxDepth).run();
}

// parent is taken as already escaped and added as it stands; only key is escaped. An index, below,
// is all digits and needs no escaping.
std::string pointer(std::string_view parent, std::string_view key) {
    return std::string(parent) + "/" + escapeToken(key);
}

std::string pointer(std::string_view parent, std::size_t index) {
    return std::string(parent) + "/" + std::to_string(index);
}

// Follows one token at a time and stops at the first that leads nowhere. "/stops/2/heading" with
// only two stops gives the stops array. A path that does not start with '/' gives the root. The
// result refers into root, so root must outlive it.
const Value& locate(const Value& root, std::string_view path) {
    const Value* at = &root;
    std::size_t i = 0;
    while (i < path.size() && path[i] == '/') {
        const std::size_t end = path.find('/', i + 1);
        const std::string_view raw =
            path.substr(i + 1, end == std::string_view::npos ? path.npos : end - i - 1);
        // Decoded in a single pass so that an unescaped '~' is not read as the start of another
        // escape: "~01" becomes "~1", not "/".
        std::string token;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '~' && k + 1 < raw.size()) {
                token += raw[k + 1] == '1' ? '/' : '~';
                ++k;
            } else {
                token += raw[k];
            }
        }
        const Value* next = nullptr;
        if (at->isObject()) {
            next = at->get(token);
        } else if (at->isArray()) {
            std::size_t index = 0;
            const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
            // The whole token must be a number within the array; "2x" and "-1" are refused.
            if (ec == std::errc() && p == token.data() + token.size() && index < at->items().size())
                next = &at->items()[index];
        }
        if (!next) break;
        at = next;
        if (end == std::string_view::npos) break;
        // Leaves i on the next '/', as the loop condition expects.
        i = end;
    }
    return *at;
}

std::string quote(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace kb::json
