#include "schedule/uptime.h"

namespace ts {

namespace {

constexpr std::uint64_t kSameStartSlackMs = 2000;

}  // namespace

RunningTime RunningSinceSwitchOn(const UptimeReadings& r) {
    const std::uint64_t tick = r.tickMs;
    std::uint64_t running = tick;
    auto bound = [&running](std::uint64_t candidate) {
        if (candidate < running) running = candidate;
    };
    // Running time since the kernel started, sleep left out: never more than that.
    if (r.unbiasedMs) bound(*r.unbiasedMs);
    // A wake since the kernel started (Fast Startup's power-on is one): the count starts there.
    if (r.lastWakeMs && *r.lastWakeMs > 0 && *r.lastWakeMs <= tick) bound(tick - *r.lastWakeMs);
    // A sleep later than the last wake means the wake reading is stale: the wake came after the sleep.
    if (r.lastSleepMs && *r.lastSleepMs > 0 && *r.lastSleepMs <= tick &&
        (!r.lastWakeMs || *r.lastSleepMs > *r.lastWakeMs)) {
        bound(tick - *r.lastSleepMs);
    }
    if (r.resumeTickMs && *r.resumeTickMs <= tick) bound(tick - *r.resumeTickMs);
    return RunningTime{running, tick - running};
}

bool SameStartOfSystem(std::uint64_t a, std::uint64_t b) {
    return (a > b ? a - b : b - a) <= kSameStartSlackMs;
}

}  // namespace ts
