/*
 * Both checks go through the text byte by byte and give the reason for the first byte refused; an
 * empty result means accepted.
 */
#include "platform/net/query_check.hpp"

#include "platform/net/http_client.hpp"

namespace kb::net {

namespace {

bool blankOrControl(char c) {
    // Where char is signed, the bytes of "é" (0xC3 0xA9) would be negative and count as blanks.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

}  // namespace

std::string queryValueRefusal(std::string_view value) {
    if (value.empty()) return "it is empty";
    for (char c : value) {
        if (blankOrControl(c)) return "it holds blanks or control characters";
        if (c == '&' || c == '?' || c == '#') return std::string("it holds \"") + c + "\"";
    }
    return {};
}

std::string serviceAddressRefusal(std::string_view address) {
    if (address.empty()) return "it is empty";
    for (char c : address) {
        if (blankOrControl(c)) return "it holds blanks or control characters";
        // Unlike in a query value, "&" is accepted here.
        if (c == '?' || c == '#') return std::string("it holds \"") + c + "\"";
    }
    return fetchRefusal(std::string(address));
}

}  // namespace kb::net
