// The stored date-time form: the worked examples, the negative case, bad values, and a change of time
// zone that leaves the stored moment where it was.
#include "platform/core/date_time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

namespace dt = kb::datetime;

// Sets TZ for the test and puts the previous zone back afterwards.
class Zone {
  public:
    // The old value is copied into a string, because the pointer from getenv may not survive the
    // setenv that follows. The flag tells a TZ that was unset from one that was set but empty.
    explicit Zone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old, hadPrevious_ = true;
        set(tz);
    }
    ~Zone() {
        if (hadPrevious_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Changing the variable alone is not enough: tzset makes the C library take up the new zone.
    void set(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

  private:
    std::string previous_;
    bool hadPrevious_ = false;
};

TEST(DateTimeForm, EncodesLocalMomentsAsUtcTicksWithTheLocalFlag) {
    struct Case {
        const char* zone;
        dt::Ticks local;
        const char* stored;
    };
    // POSIX zones give the hours to add to local time to reach UTC, so "<+05>-5" is five hours
    // ahead. 14:30 there and 09:30 in UTC are one moment and store alike. In the third row 02:00
    // on the first day becomes three hours before tick zero, and those negative ticks wrap within
    // the lower 62 bits.
    const Case cases[] = {
        {"<+05>-5", dt::fromCivil(2024, 3, 15, 14, 30), "-8584911118854775808"},
        {"UTC0", dt::fromCivil(2024, 3, 15, 9, 30), "-8584911118854775808"},
        {"<+05>-5", dt::fromCivil(1, 1, 1, 2, 0), "-4611686126427387904"},
        {"UTC0", dt::fromCivil(1, 1, 1), "-9223372036854775808"},
    };
    EXPECT_EQ(dt::fromCivil(2024, 3, 15), 738959 * dt::kTicksPerDay);
    Zone zone("UTC0");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + dt::text(c.local));
        zone.set(c.zone);
        const std::int64_t binary = dt::toBinary(c.local);
        EXPECT_EQ(std::to_string(binary), c.stored);
        // The local flag is the top bit of the 64, which makes every stored value negative, even
        // for tick zero in the last row.
        EXPECT_LT(binary, 0);
        EXPECT_EQ(dt::fromBinary(binary), c.local) << "read back in the same zone";
    }
}

TEST(DateTimeForm, AChangeOfTimeZoneKeepsTheMoment) {
    Zone zone("<+05>-5");
    // 14:30 at five hours ahead is 09:30 UTC, which reads as 10:30 one hour ahead and as 05:30 in
    // New York's summer time.
    const std::int64_t stored = dt::toBinary(dt::fromCivil(2024, 3, 15, 14, 30));
    zone.set("<+01>-1");
    EXPECT_EQ(dt::text(*dt::fromBinaryText(std::to_string(stored))), "2024-03-15 10:30:00");
    zone.set("EST5EDT,M3.2.0,M11.1.0");  // summer time, four hours behind UTC on that day
    EXPECT_EQ(dt::text(*dt::fromBinary(stored)), "2024-03-15 05:30:00");
    // The same instant read through the clock in both zones.
    dt::setUtcClock([] { return dt::fromCivil(2024, 3, 15, 9, 30); });
    EXPECT_EQ(dt::localNow(), *dt::fromBinary(stored));
    // Takes the fixed clock out again, so that it does not outlast this test.
    dt::setUtcClock(nullptr);
}

TEST(DateTimeForm, BadStoredTextIsRefusedWithItsReason) {
    Zone zone("UTC0");
    struct Case {
        std::string text;
        const char* why;
    };
    // The top two bits hold the kind, and only the local one is accepted. The last row has the
    // right kind, but its ticks are one past the final tick of the year 9999.
    const Case cases[] = {
        {"", "not a number"},
        {"soon", "not a number"},
        {"-8584911118854775808x", "not a number"},
        {"99999999999999999999999", "not a number"},
        {"638460918000000000", "not a local date-time"},                                // kind unspecified
        {std::to_string(638460918000000000LL | (1LL << 62)), "not a local date-time"},  // kind UTC
        {std::to_string((1LL << 63) | 3155378976000000000LL), "outside the representable range"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left from the case before cannot pass for this one.
        std::string why;
        EXPECT_FALSE(dt::fromBinaryText(c.text, &why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(DateTimeForm, SpansDropWholeDaysAndTruncate) {
    // Of 29 hours one whole day is dropped, leaving 5. The 9,999,999 ticks are one short of a
    // second and are cut off, not rounded up to a full minute.
    const dt::Ticks span =
        29 * dt::kTicksPerHour + 59 * dt::kTicksPerMinute + 59 * dt::kTicksPerSecond + 9'999'999;
    const dt::Clock c = dt::components(span);
    EXPECT_EQ(c.hours, 5);
    EXPECT_EQ(c.minutes, 59);
    EXPECT_EQ(c.seconds, 59);
    // Fractions of an hour count: 2.5 hours are 9000 seconds.
    EXPECT_EQ(dt::addHours(0, 2.5), 9000 * dt::kTicksPerSecond);
}

}  // namespace
