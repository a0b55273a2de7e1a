// The readings behind the running time since the computer was switched on (schedule/uptime.h).
#pragma once

#include <cstdint>
#include <optional>

#include "schedule/uptime.h"

namespace ts {

// The system's counts this moment, around the tick and awake counts the caller took a moment ago (one
// tick reads each clock once, and every decision of that tick stands on the same readings);
// `resumeTickMs` is the tick count when the program last heard of a resume from sleep, if it did. A
// source the system lacks (or refuses) is left out.
UptimeReadings ReadUptime(std::uint64_t tickMs, std::optional<std::uint64_t> awakeMs,
                          std::optional<std::uint64_t> resumeTickMs);

// The kernel's start (KernelStartMs) as this system tells it; none where it cannot.
std::optional<std::int64_t> ReadKernelStartMs();

// Milliseconds awake since the kernel started, sleep and hibernation left out; none where the system
// cannot tell.
std::optional<std::uint64_t> ReadAwakeMs();

}  // namespace ts
