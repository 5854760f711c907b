#pragma once
// Checks of values that go into an address without escaping, so the address built is the one meant.

#include <string>
#include <string_view>

namespace kb::net {

// Why the value may not stand unescaped in a query, or empty when it may: no "&", "?", "#", blanks or
// control characters, and not empty.
std::string queryValueRefusal(std::string_view value);
// Why the address may not be a service address that a query is appended to, or empty when it may:
// http or https with a host, and no query, fragment, blanks or control characters of its own.
std::string serviceAddressRefusal(std::string_view address);

}  // namespace kb::net
