#include "platform/core/random.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kb {

std::mt19937_64& Random::source() {
    static std::mt19937_64 engine{20260101u};
    return engine;
}

namespace {
Random::Generator& injected() {
    static Random::Generator generator;
    return generator;
}
}  // namespace

void Random::inject(Generator generator) {
    injected() = std::move(generator);
}

std::uint64_t Random::draw() {
    if (auto& g = injected()) return g();
    return source()();
}

void Random::seed(std::uint64_t s) {
    source().seed(s);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Our own mapping rather than std::uniform_int_distribution, so runs match across libraries.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = draw();
    while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::range(float a, float b) {
    // 2^24 + 1 steps over 0 .. 1 inclusive, so both ends can come up.
    const std::uint64_t r = draw() % (kFloatSteps + 1);
    if (r == 0) return a;
    if (r == kFloatSteps) return b;  // exactly b: a + (b - a) can round past it
    const float t = static_cast<float>(r) / static_cast<float>(kFloatSteps);
    const float v = a + (b - a) * t;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return v < lo ? lo : v > hi ? hi : v;
}

namespace text {

std::string whole(std::int64_t value) {
    return std::to_string(value);
}

std::int64_t roundHalfEven(double value) {
    const double fl = std::floor(value);
    const double diff = value - fl;
    auto r = static_cast<std::int64_t>(fl);
    if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0))) ++r;
    return r;
}

std::string twoDigits(double value) {
    // Round what the float shows to seven digits, not its binary value: 2.4999998f reads as 2.5 -> "03".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(static_cast<float>(value)));
    const auto r = static_cast<std::int64_t>(std::round(std::strtod(buf, nullptr)));  // halves away from zero
    std::snprintf(buf, sizeof buf, r < 0 ? "-%02lld" : "%02lld", static_cast<long long>(std::llabs(r)));
    return buf;
}

std::string floatText(float value) {
    if (value == 0.0f) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // %G with seven digits is the whole rule: it drops trailing zeros, picks the exponent form below
    // 1E-04 and from 1E+07 on, and writes at least two exponent digits ("1E-05", "1E+07").
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

}  // namespace text
}  // namespace kb
