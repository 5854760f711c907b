// A logged value cannot start a line of its own or read otherwise: control characters and the
// characters that reorder text are written escaped.
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Log, ControlCharactersInAValueAreEscapedWhenWritten) {
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"Scene 'gameplay' loaded", "Scene 'gameplay' loaded"},
        {"Scene 'x\n[error] Scene 'y' loaded", "Scene 'x\\n[error] Scene 'y' loaded"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("nul\0esc\x1b[31m del\x7f", 17), "nul\\x00esc\\x1b[31m del\\x7f"},
        {"Fahrgäste", "Fahrgäste"},  // text outside ASCII is not a control character
        // Characters that reorder or hide what follows: overrides, isolates, marks, C1 controls.
        {"file \u202egnp.exe", "file \\u{202e}gnp.exe"},
        {"a\u2066b\u2069c\u200fd\u061ce", "a\\u{2066}b\\u{2069}c\\u{200f}d\\u{061c}e"},
        {"c1 \u0085 \u009b", "c1 \\u{0085} \\u{009b}"},
        {"\u2014 \u20ac", "\u2014 \u20ac"},  // a dash and a euro sign stay
    };
    for (const auto& c : cases) {
        kb::LogCapture log;
        kb::log::info(c.text);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.written);
    }
}

}  // namespace
