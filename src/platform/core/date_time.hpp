#pragma once
// Wall-clock moments as ticks of 100 ns since 0001-01-01 00:00:00, in UTC or in the device's local
// time, and the 64-bit binary form that stores a local moment so that a change of time zone does not
// move it. Local time comes from the C library's time zone database (TZ).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kb::datetime {

using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr Ticks kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr Ticks kTicksPerDay = 24 * kTicksPerHour;
// 9999-12-31 23:59:59.9999999, the last representable moment.
inline constexpr Ticks kMaxTicks = 3'155'378'975'999'999'999;
// 1970-01-01 00:00:00.
inline constexpr Ticks kUnixEpoch = 621'355'968'000'000'000;

// The system clock in UTC ticks; tests replace it (an empty function restores the system clock).
Ticks utcNow();
std::function<Ticks()> setUtcClock(std::function<Ticks()> clock);

// Conversions in the current zone (TZ is read again each time, so a changed zone applies at once).
Ticks toLocal(Ticks utc);
Ticks toUtc(Ticks local);
inline Ticks localNow() {
    return toLocal(utcNow());
}
// Adds hours (fractions allowed), rounded to whole milliseconds.
Ticks addHours(Ticks moment, double hours);

// The binary form of a local moment: the local kind flag in bits 62-63 and its UTC ticks below, a
// UTC value below zero stored plus 2^62.
std::int64_t toBinary(Ticks local);
// The local moment of a binary value, or none (and why) when it is not a local moment in range.
std::optional<Ticks> fromBinary(std::int64_t binary, std::string* why = nullptr);
// Reads the decimal text of a binary value; none (and why) for anything else.
std::optional<Ticks> fromBinaryText(const std::string& text, std::string* why = nullptr);

// "2024-03-15 14:30:00".
std::string text(Ticks moment);
Ticks fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A span's hour (0-23), minute and second components; whole days are dropped, parts truncate.
struct Clock {
    int hours, minutes, seconds;
};
Clock components(Ticks span);

}  // namespace kb::datetime
