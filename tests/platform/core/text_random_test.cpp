// The one random source and the number texts the game shows.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/random.hpp"

namespace kb {
namespace {

// Pins down the exact results of the random source and the number texts. The random tests share
// one process-wide source, so the fixture seeds it with 1234 before each test and takes out any
// injected generator afterwards. Inside a test, a generator can be injected to force chosen raw
// draws and reach values that seeded draws would rarely hit. The text tests need no fixture: they
// run tables of input and expected output, chosen mostly around ties and changes of format.
class RandomSource : public ::testing::Test {
  protected:
    void SetUp() override { Random::seed(1234); }
    void TearDown() override { Random::inject({}); }
};

TEST_F(RandomSource, IntRangeCoversAToBMinusOneAndGivesAWhenEmpty) {
    struct Case {
        int a, b;
        std::set<int> values;
    };
    // With at most four values in a range, 2000 draws practically cannot miss one, so the sets
    // must match both ways: nothing missing and nothing outside. The last two rows show that
    // range(5, 6) and range(5, 5) both give just 5.
    for (const Case& c :
         {Case{3, 7, {3, 4, 5, 6}}, Case{-2, 1, {-2, -1, 0}}, Case{5, 6, {5}}, Case{5, 5, {5}}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(Random::range(c.a, c.b));
        EXPECT_EQ(seen, c.values) << "range(" << c.a << ", " << c.b << ")";
    }
}

TEST_F(RandomSource, SameSeedGivesTheSameRun) {
    // Odd turns draw a float and even turns an int, so both forms of range must follow the seed.
    auto run = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i)
            out.push_back(i % 2 ? Random::range(0.0f, 10.0f) : static_cast<float>(Random::range(0, 1000)));
        return out;
    };
    Random::seed(99);
    const auto first = run();
    Random::seed(99);
    EXPECT_EQ(run(), first);
}

TEST_F(RandomSource, FloatRangeReachesBothEndsExactly) {
    std::uint64_t next = 0;
    // The lambda holds next by reference, so each assignment below sets the following raw draw. It
    // must not outlive this test, because next is a local.
    Random::inject([&] { return next; });
    next = 0;
    EXPECT_EQ(Random::range(0.01f, 0.2f), 0.01f);
    next = Random::kFloatSteps;
    EXPECT_EQ(Random::range(0.01f, 0.2f), 0.2f);
    EXPECT_EQ(Random::range(-0.2f, 0.9f), 0.9f) << "a + (b - a) lands above b here";
    EXPECT_EQ(Random::value(), 1.0f);
    // Half of the steps lands in the middle: -1 + 0.5 * 4 = 1.
    next = Random::kFloatSteps / 2;
    EXPECT_FLOAT_EQ(Random::range(-1.0f, 3.0f), 1.0f);

    // Back to the generated draws; with the lambda still in place the loop would check one value
    // 5000 times.
    Random::inject({});
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::range(0.01f, 0.2f);
        ASSERT_GE(v, 0.01f);
        ASSERT_LE(v, 0.2f);
    }
}

TEST(TextForms, RoundHalfEven) {
    struct Case {
        double in;
        std::int64_t out;
    };
    // Only exact halves go to the even neighbour: 301.5 gives 302 but 304.5 gives 304. 2.4999 and
    // 2.5001 are no ties and go to the nearest whole number.
    for (const Case& c :
         {Case{301.5, 302}, Case{304.5, 304}, Case{10.5, 10}, Case{0.5, 0}, Case{1.5, 2}, Case{-2.5, -2},
          Case{-3.5, -4}, Case{2.4999, 2}, Case{2.5001, 3}, Case{-0.7, -1}, Case{7.0, 7}})
        EXPECT_EQ(text::roundHalfEven(c.in), c.out) << c.in;
}

TEST(TextForms, TwoDigitsRoundsTheSevenDigitValueHalvesAwayFromZero) {
    struct Case {
        double in;
        const char* out;
    };
    // Two is a minimum width, so 123 stays whole, and the sign is not counted, so -5 becomes
    // "-05". Ties differ from roundHalfEven: 2.5 gives "03" here but 2 there.
    for (const Case& c :
         {Case{3.5, "04"}, Case{7, "07"}, Case{0, "00"}, Case{0.4, "00"}, Case{34.5, "35"}, Case{2.5, "03"},
          Case{9.7, "10"}, Case{123, "123"}, Case{3128, "3128"}, Case{-5, "-05"}, Case{-2.5, "-03"},
          // 2.49999976 as a float shows as 2.5 in seven digits, so it rounds up.
          Case{static_cast<double>(2.4999998f), "03"}})
        EXPECT_EQ(text::twoDigits(c.in), c.out) << c.in;
}

TEST(TextForms, FloatTextHasUpToSevenSignificantDigits) {
    float sum = 0.0f;
    for (int i = 0; i < 20; ++i) sum += 0.05f;
    const float progress029 = 0.029f;
    const float progress0512 = 0.0512f;
    struct Case {
        float in;
        const char* out;
    };
    // Plain form holds up to seven whole digits and down to 0.0001. 1234567 stays as it is, while
    // 12345678 is rounded to 1.234568E+07 and 1e-5 becomes "1E-05", with at least two exponent
    // digits.
    for (const Case& c : {Case{90.0f, "90"}, Case{12.3456f, "12.3456"}, Case{progress029 * 100.0f, "2.9"},
                          Case{progress0512 * 100.0f, "5.12"}, Case{0.0f, "0"}, Case{-1.5f, "-1.5"},
                          Case{1.0f / 3.0f, "0.3333333"}, Case{sum, "1"}, Case{1234567.0f, "1234567"},
                          Case{12345678.0f, "1.234568E+07"}, Case{1e7f, "1E+07"}, Case{0.0001f, "0.0001"},
                          Case{1e-5f, "1E-05"}, Case{1.5e-5f, "1.5E-05"}, Case{3128.0f, "3128"}})
        EXPECT_EQ(text::floatText(c.in), c.out) << c.out;
    // Without this overshoot the "1" row above would not show that seven digits hide the summing
    // error.
    EXPECT_GT(sum, 1.0f) << "twenty single-precision sums of 0.05 overshoot 1";
}

TEST(TextForms, WholeNumbersArePlainDecimal) {
    EXPECT_EQ(text::whole(2500), "2500");
    EXPECT_EQ(text::whole(-5), "-5");
    EXPECT_EQ(text::whole(1234567), "1234567");
}

}  // namespace
}  // namespace kb
