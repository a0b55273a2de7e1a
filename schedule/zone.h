// Where the local clock goes back (the end of daylight saving time), an hour of local minutes comes
// twice. A one-off set "N minutes from now" names one of the two; these rules tell which pass a moment
// is in, from the zone's offset at any UTC minute. Pure: no <windows.h>.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ts {

enum class MinutePass : std::uint8_t { Only, First, Second };

// The zone's offset, local minus UTC in minutes, at a UTC minute (MinuteIndex of the UTC date and time);
// nullopt where the zone's rules cannot be read.
using ZoneOffset = std::function<std::optional<int>(std::int64_t utcMinute)>;

// The local minutes [from, to) (MinuteIndex) that come twice around a moment, and whether that moment
// lies in their second pass. Looked for within two hours either way: the clock goes back at most once in
// that time, and a request is decided a minute ahead. from == to: none.
struct RepeatedMinutes {
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool nowInSecond = false;
    bool known = true;  // false: the zone's rules could not be read
    bool Holds(std::int64_t localMinute) const { return localMinute >= from && localMinute < to; }
    // The pass in which `localMinute` comes next, seen from the moment these were read for.
    MinutePass Next(std::int64_t localMinute) const {
        if (!Holds(localMinute)) return MinutePass::Only;
        return nowInSecond ? MinutePass::Second : MinutePass::First;
    }
};
RepeatedMinutes RepeatedAround(std::int64_t utcMinute, const ZoneOffset& offset);

// The local minute of a UTC minute, and its pass where that local minute comes twice. Without the zone's
// rules, the UTC minute itself and Only: the caller falls back to the wall clock.
struct LocalMinute {
    std::int64_t minute = 0;
    MinutePass pass = MinutePass::Only;
    bool known = false;
};
LocalMinute LocalOf(std::int64_t utcMinute, const ZoneOffset& offset);

// The settings text that names a one-off's pass beside its date and time, "2026-11-01 01:41 第二次", and
// its reading. A text that does not read, or names another minute than the one-off's, is Only: a
// hand-written time keeps its plain reading, the first time the clock shows it.
std::string PassText(std::int64_t localMinute, MinutePass pass);
MinutePass ReadPass(const std::string& text, std::int64_t onceMinute);

}  // namespace ts
