#include "schedule/uptime.h"

namespace ts {

namespace {

// One start of the system read twice differs by the steps of the counts behind it (the tick count moves
// in 10-16 ms steps, the interrupt time in 100 ns ones) and by the clamp below; two different starts
// lie at least a sleep and a wake apart, which Windows takes seconds for. 2 s sits well between.
constexpr std::uint64_t kSameStartSlackMs = 2000;

}  // namespace

RunningTime RunningSinceSwitchOn(const UptimeReadings& r) {
    const std::uint64_t tick = r.tickMs;
    std::uint64_t running = tick;
    // A moment at or ahead of the tick count (the two counts step apart by some milliseconds) means the
    // computer was switched on just now: clamped, it bounds the count to 0 rather than to nothing, which
    // would leave a longer count standing.
    auto since = [tick](std::uint64_t moment) { return moment < tick ? tick - moment : 0; };
    auto bound = [&running](std::uint64_t candidate) {
        if (candidate < running) running = candidate;
    };
    // Running time since the kernel started, sleep left out: never more than that.
    if (r.unbiasedMs) bound(*r.unbiasedMs);
    // A wake since the kernel started (Fast Startup's power-on is one): the count starts there.
    if (r.lastWakeMs && *r.lastWakeMs > 0) bound(since(*r.lastWakeMs));
    // A sleep later than the last wake means the wake reading is stale: the wake came after the sleep.
    if (r.lastSleepMs && *r.lastSleepMs > 0 && (!r.lastWakeMs || *r.lastSleepMs > *r.lastWakeMs)) {
        bound(since(*r.lastSleepMs));
    }
    if (!r.lastWakeMs && r.resumeTickMs) bound(since(*r.resumeTickMs));
    return RunningTime{running, tick - running};
}

bool SameStartOfSystem(std::uint64_t a, std::uint64_t b) {
    return (a > b ? a - b : b - a) <= kSameStartSlackMs;
}

}  // namespace ts
