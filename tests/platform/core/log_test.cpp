// A logged value cannot start a line of its own: control characters are written escaped.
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
    };
    for (const auto& c : cases) {
        kb::LogCapture log;
        kb::log::info(c.text);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.written);
    }
}

}  // namespace
