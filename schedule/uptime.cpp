#include "schedule/uptime.h"

namespace ts {

namespace {

// One start of the system read twice differs by the steps of the counts behind it (the tick count moves
// in 10-16 ms steps, the interrupt time in 100 ns ones) and by the clamp below; two different starts
// in one kernel lie at least a sleep and a wake apart, which Windows takes seconds for. 2 s sits well
// between.
constexpr std::uint64_t kSameStartSlackMs = 2000;
// One kernel start read twice: the kernel's reading stands still; the fallback moves with the tick
// count's 10-16 ms steps and with the time service slewing the clock, seconds over days of running. Two
// kernel starts lie a whole start and a boot apart, and an entry exists only where the program ran and
// was answered in the first: tens of seconds. Past the slack an entry covers nothing, which announces
// its request again rather than skipping it.
constexpr std::int64_t kSameKernelSlackMs = 5000;
constexpr std::int64_t kHundredNsPerMs = 10000;

}  // namespace

std::optional<std::int64_t> KernelStartMs(const KernelStartReadings& r) {
    if (r.boot && r.boot->bootTime > 0) {
        // The bias is unsigned and wraps below zero where the clock was set back more than ahead.
        const auto boot = static_cast<std::int64_t>(static_cast<std::uint64_t>(r.boot->bootTime) - r.boot->bootTimeBias);
        // A boot moment at or before 1601 is no reading: a field left empty, or a bias beyond the boot.
        if (boot > 0) return boot / kHundredNsPerMs;
    }
    if (r.utcNowMs && *r.utcNowMs > 0 && static_cast<std::uint64_t>(*r.utcNowMs) > r.tickMs) {
        return *r.utcNowMs - static_cast<std::int64_t>(r.tickMs);
    }
    return std::nullopt;
}

bool SameKernelStart(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
    return a && b && (*a > *b ? *a - *b : *b - *a) <= kSameKernelSlackMs;
}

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
    return RunningTime{running, StartOfSystem{r.kernelStartMs, tick - running}};
}

bool SameStartOfSystem(const StartOfSystem& a, const StartOfSystem& b) {
    const std::uint64_t x = a.switchedOnTickMs;
    const std::uint64_t y = b.switchedOnTickMs;
    return SameKernelStart(a.kernelStartMs, b.kernelStartMs) && (x > y ? x - y : y - x) <= kSameStartSlackMs;
}

}  // namespace ts
