#include "platform/core/random.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kb {

std::mt19937_64& Random::source() {
    static std::mt19937_64 engine{20260101u};
    return engine;
}

void Random::seed(std::uint64_t s) { source().seed(s); }

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Our own mapping rather than std::uniform_int_distribution, so runs match across libraries.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = source()(); while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::range(float a, float b) {
    // 24 random bits over 0 .. 2^24 inclusive, so both ends can come up.
    const std::uint64_t r = source()() % ((1u << 24) + 1);
    const float t = static_cast<float>(r) / static_cast<float>(1u << 24);
    return a + (b - a) * t;
}

namespace text {

std::string whole(std::int64_t value) { return std::to_string(value); }

std::int64_t roundHalfEven(double value) {
    const double fl = std::floor(value);
    const double diff = value - fl;
    auto r = static_cast<std::int64_t>(fl);
    if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0))) ++r;
    return r;
}

std::string twoDigits(double value) {
    const auto r = static_cast<std::int64_t>(std::round(value));  // halves away from zero
    char buf[32];
    std::snprintf(buf, sizeof buf, r < 0 ? "-%02lld" : "%02lld", static_cast<long long>(std::llabs(r)));
    return buf;
}

std::string floatText(float value) {
    if (value == 0.0f) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const double v = value;
    const int exp10 = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    char buf[64];
    if (exp10 < -5 || exp10 >= 15) {
        std::snprintf(buf, sizeof buf, "%.6E", v);
        // Trim mantissa zeros and write the exponent as E-05 / E+15.
        std::string s = buf;
        const auto e = s.find('E');
        std::string mant = s.substr(0, e), ex = s.substr(e + 1);
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0') mant.pop_back();
            if (mant.back() == '.') mant.pop_back();
        }
        const char sign = ex[0];
        std::string digits = ex.substr(1);
        while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
        return mant + "E" + sign + digits;
    }
    std::snprintf(buf, sizeof buf, "%.7G", v);
    std::string s = buf;
    if (s.find('E') != std::string::npos) {  // %G chose exponent form for a value we print fixed
        std::snprintf(buf, sizeof buf, "%.*f", exp10 >= 6 ? 0 : 6 - exp10, v);
        s = buf;
    }
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace text
}  // namespace kb
