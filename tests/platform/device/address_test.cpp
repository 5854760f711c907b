// Which addresses the device hands on, and what the refusal says.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/device.hpp"

namespace {

// Runs a table of addresses through the check that decides what the device may open. Each row
// pairs an address with a piece of the expected refusal, and one loop puts every row to both
// addressRefusal and isAllowedAddress, which have to agree.
struct AddressCase {
    std::string address;
    std::string refusal;  // a fragment of the refusal, empty when the address is opened
};

TEST(Address, OnlyTheGamesSchemesInTheirFullFormAreOpened) {
    const AddressCase cases[] = {
        {"https://example.com/privacy", ""},
        {"http://example.com", ""},
        {"HTTPS://EXAMPLE.COM", ""},
        {"market://details?id=com.kerbside.citybus", ""},
        {"fb://page/1234567890", ""},
        // Shell characters are harmless: the address never meets a shell.
        {"https://x/?a=1;b=$(id)&c=`id`|'\"", ""},
        {"", "empty address"},
        {"file:///etc/passwd", "scheme \"file\""},
        {"javascript:alert(1)", "scheme \"javascript\""},
        {"intent://scan/#Intent;end", "scheme \"intent\""},
        {"FILE:///etc/passwd", "scheme \"file\""},
        {"-https://x", "without a scheme"},
        {"--help", "without a scheme"},
        {"/usr/bin/id", "without a scheme"},
        {"example.com/page", "without a scheme"},
        {"1http://x", "without a scheme"},
        {"https://x y", "spaces or control characters"},
        {"https://x\n", "spaces or control characters"},
        {"https://x\ty", "spaces or control characters"},
        {std::string("https://x\0y", 11), "spaces or control characters"},
        {"https://x\x7f", "spaces or control characters"},
        {"https:", "incomplete address with the scheme \"https\""},
        {"https:x", "incomplete address with the scheme \"https\""},
        {"https://", "incomplete address with the scheme \"https\""},
        {"fb:page/1", "incomplete address with the scheme \"fb\""},
        {"https:///etc/passwd", "without a host"},
        {"http://?q", "without a host"},
        {"http://a@b/", "with user info"},
        {"https://example.com@evil.test/", "with user info"},
        {"https://ex\xc3\xa4mple.com/", "bytes outside ASCII"},  // valid UTF-8, still refused
        {"https://example.com/\xff\xfe", "bytes outside ASCII"},
        {"https://example.com/?a=b@c", ""},  // an @ after the host is only part of the path
        {"https://example.com/" + std::string(1980, 'a'), ""},
        {"https://example.com/" + std::string(1981, 'a'), "of 2001 bytes (at most 2000)"},
    };
    for (const auto& c : cases) {
        // All rows share the same checks, so a failure needs the address to tell which row it came
        // from.
        SCOPED_TRACE("address: " + c.address);
        const std::string refusal = kb::addressRefusal(c.address);
        EXPECT_EQ(kb::isAllowedAddress(c.address), c.refusal.empty());
        // An accepted address needs its own exact comparison: searching for an empty fragment
        // succeeds in any text, so a wrong refusal would pass the search below.
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
}

}  // namespace
