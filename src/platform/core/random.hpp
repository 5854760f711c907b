#pragma once
// The one random source of the game, and the number texts the game shows.

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace kb {

class Random {
  public:
    // Reseeds the process-wide source; the same seed gives the same run.
    static void seed(std::uint64_t seed);
    // Uniform over a .. b-1; a when b <= a.
    static int range(int a, int b);
    // Uniform over a .. b, both ends included.
    static float range(float a, float b);
    // Uniform in 0 .. 1, both ends included.
    static float value() { return range(0.0f, 1.0f); }

    // Replaces the source of raw 64-bit draws (tests pin the ends of a range with it); an empty
    // function puts the seeded source back.
    using Generator = std::function<std::uint64_t()>;
    static void inject(Generator generator);
    // The raw draw of 24 bits that range(float) maps onto its two ends.
    static constexpr std::uint64_t kFloatSteps = std::uint64_t{1} << 24;

  private:
    static std::mt19937_64& source();
    static std::uint64_t draw();
};

namespace text {
// Plain decimal: digits, a leading "-" when negative, no leading zeros.
std::string whole(std::int64_t value);
// Nearest integer, exact halves to the even neighbour.
std::int64_t roundHalfEven(double value);
// The "00" form: the float's seven-significant-digit value rounded with halves away from zero, then
// padded to at least two digits: 3.5 -> "04", 7 -> "07", 123 -> "123", -5 -> "-05".
std::string twoDigits(double value);
// A float as the game logs it: up to seven significant digits, exponent form ("1E-05") for
// very small or large values, "0" for zero.
std::string floatText(float value);
}  // namespace text

}  // namespace kb
