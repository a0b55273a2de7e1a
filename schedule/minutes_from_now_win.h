// The system's clock and zone for a one-off "in N minutes".
#pragma once

#include <cstdint>
#include <optional>

#include "schedule/calendar.h"
#include "schedule/zone.h"

namespace ts {

// The local minute `minutes` from now, a partial minute rounded up (MinutesFromNow), and its pass where
// that local minute comes twice. Counted on the UTC clock and then told in local time, so where daylight
// saving time begins or ends in between, the request still comes that many minutes on.
struct MinuteFromNow {
    LocalDateTime at;
    MinutePass pass = MinutePass::Only;
};
MinuteFromNow LocalMinuteFromNow(int minutes);

// The current zone's offset (local minus UTC, minutes) at a UTC minute, by the system's rules.
std::optional<int> SystemOffsetAt(std::int64_t utcMinute);

// The local minutes that come twice around now.
RepeatedMinutes RepeatedAroundNow();

}  // namespace ts
