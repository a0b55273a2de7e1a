// The readings of one moment that every decision about a request is made from. Pure: no <windows.h>.
#pragma once

#include <cstdint>
#include <optional>

#include "schedule/calendar.h"
#include "schedule/uptime.h"
#include "schedule/zone.h"

namespace ts {

struct Clocks {
    LocalDateTime now;     // the local wall clock: what schedules name, and what a user can set
    int millisecond = 0;   // into now's second
    // Since the kernel started, sleep included. No setting of the clock moves it: every lifetime and
    // wait the user's word starts (a cancel kept, a put-off) is measured on it.
    std::uint64_t tickMs = 0;
    std::optional<std::uint64_t> awakeMs;   // the same without sleep; the tick count stands in where missing
    std::optional<RunningTime> running;     // since switch-on; read only where a schedule needs it
    // The local minutes that come twice around now, where the clock goes back within two hours.
    RepeatedMinutes repeated;
};

}  // namespace ts
