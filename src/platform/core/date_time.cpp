/*
 * Converts moments between 100 ns ticks, calendar fields, local and UTC time, and the stored
 * binary form. toBinary() turns local ticks into UTC before packing them, and fromBinary() turns
 * them back in whatever zone then applies, so both rest on toUtc() and toLocal(). Calendar fields
 * come from day-number arithmetic, while zone offsets come from the C library. The current time is
 * read through a function that can be replaced.
 */
#include "platform/core/date_time.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace kb::datetime {
namespace {

constexpr std::int64_t kKindLocal = std::int64_t(1) << 63;  // INT64_MIN: bit 63 set, bit 62 clear
constexpr std::int64_t kKindMask = std::int64_t(3) << 62;
constexpr std::int64_t kTicksMask = (std::int64_t(1) << 62) - 1;
constexpr std::int64_t k2Pow62 = std::int64_t(1) << 62;

std::function<Ticks()>& clockOverride() {
    static std::function<Ticks()> clock;
    return clock;
}

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from 1 March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: April has index 1, giving (153 + 2) / 5 = 31 days before it.
    // 0001-01-01 gets 306, which the final subtraction brings to day 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 306;  // days since 0000-03-01, moved to 0001-01-01
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365; otherwise the last days of later years would
    // count as the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Division truncates towards zero, so a negative inexact quotient is lowered by one:
    // floorDiv(-1, 10) is -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

Ticks utcNow() {
    if (const auto& clock = clockOverride()) return clock();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpoch + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

std::function<Ticks()> setUtcClock(std::function<Ticks()> clock) {
    auto previous = std::move(clockOverride());
    clockOverride() = std::move(clock);
    return previous;
}

Ticks toLocal(Ticks utc) {
    tzset();
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(utc - kUnixEpoch, kTicksPerSecond));
    std::tm tm{};
    // The moment comes back unshifted when the library cannot convert it.
    if (!localtime_r(&seconds, &tm)) return utc;
    return utc + static_cast<Ticks>(tm.tm_gmtoff) * kTicksPerSecond;
}

Ticks toUtc(Ticks local) {
    tzset();
    const std::int64_t days = floorDiv(local, kTicksPerDay);
    const Ticks inDay = local - days * kTicksPerDay;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    std::tm tm{};
    tm.tm_year = static_cast<int>(y - 1900);
    tm.tm_mon = static_cast<int>(m) - 1;
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>(inDay / kTicksPerHour);
    tm.tm_min = static_cast<int>(inDay / kTicksPerMinute % 60);
    tm.tm_sec = static_cast<int>(inDay / kTicksPerSecond % 60);
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&tm);
    // A moment skipped by a clock change forwards is normalised by mktime with the offset before it.
    return kUnixEpoch + static_cast<Ticks>(seconds) * kTicksPerSecond + inDay % kTicksPerSecond;
}

Ticks addHours(Ticks moment, double hours) {
    // Half a millisecond away from zero turns the truncating cast into rounding: 1.5 hours give
    // 5,400,000 ms, and -1.5 hours give -5,400,000.
    const double ms = hours * 3'600'000.0 + (hours >= 0 ? 0.5 : -0.5);
    return moment + static_cast<Ticks>(ms) * 10'000;
}

std::int64_t toBinary(Ticks local) {
    Ticks utc = toUtc(local);
    // In zones ahead of UTC the first hours of year 1 lie below zero in UTC; adding 2^62 keeps
    // their sign out of the two kind bits.
    if (utc < 0) utc += k2Pow62;
    return (utc & kTicksMask) | kKindLocal;
}

std::optional<Ticks> fromBinary(std::int64_t binary, std::string* why) {
    if ((binary & kKindMask) != kKindLocal) {
        if (why) *why = "not a local date-time";
        return std::nullopt;
    }
    Ticks utc = binary & kTicksMask;
    // kMaxTicks lies far below 2^62, so a value within a day of 2^62 is read as a wrapped negative
    // one.
    if (utc > k2Pow62 - kTicksPerDay) utc -= k2Pow62;
    if (utc > kMaxTicks) {
        if (why) *why = "outside the representable range";
        return std::nullopt;
    }
    const Ticks local = toLocal(utc);
    if (local < 0 || local > kMaxTicks) {
        if (why) *why = "outside the representable range";
        return std::nullopt;
    }
    return local;
}

std::optional<Ticks> fromBinaryText(const std::string& text, std::string* why) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so trailing characters fail, as does a number too big for 64
    // bits.
    if (text.empty() || ec != std::errc() || ptr != end) {
        if (why) *why = "not a number";
        return std::nullopt;
    }
    return fromBinary(value, why);
}

std::string text(Ticks moment) {
    const std::int64_t days = floorDiv(moment, kTicksPerDay);
    const Ticks inDay = moment - days * kTicksPerDay;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(y), m, d,
                  static_cast<int>(inDay / kTicksPerHour), static_cast<int>(inDay / kTicksPerMinute % 60),
                  static_cast<int>(inDay / kTicksPerSecond % 60));
    return buf;
}

Ticks fromCivil(int year, int month, int day, int hour, int minute, int second) {
    // Hours, minutes and seconds are simply added up: hour 24 gives midnight of the next day.
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kTicksPerDay +
           hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond;
}

Clock components(Ticks span) {
    return {static_cast<int>(span / kTicksPerHour % 24), static_cast<int>(span / kTicksPerMinute % 60),
            static_cast<int>(span / kTicksPerSecond % 60)};
}

}  // namespace kb::datetime
