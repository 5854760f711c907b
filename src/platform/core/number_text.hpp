#pragma once
// Text to double as std::from_chars reads it. The browser build's C++ library has no floating-point
// from_chars yet; there the C library's strtod (correctly rounded, in the "C" locale) stands in.

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace kb {

struct NumberRead {
    const char* end;
    std::errc ec;
};

inline NumberRead readDouble(std::string_view text, double& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    const std::string copy(text);  // strtod needs the end marked
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    const auto used = static_cast<std::size_t>(end - copy.c_str());
    if (used == 0) return {text.data(), std::errc::invalid_argument};
    if (errno == ERANGE) return {text.data() + used, std::errc::result_out_of_range};
    value = v;
    return {text.data() + used, std::errc()};
#else
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return {end, ec};
#endif
}

}  // namespace kb
