#include "schedule/uptime.h"

#include <gtest/gtest.h>

namespace ts {
namespace {

constexpr std::uint64_t kMin = 60000;
constexpr std::uint64_t kHour = 60 * kMin;
constexpr std::uint64_t kDay = 24 * kHour;
// A kernel start on the UTC clock (milliseconds since 1601): May 2024.
constexpr std::int64_t kKernel = 13360000000000;

// The name of the start the readings tell, in a kernel that started at kKernel.
StartOfSystem NameIn(UptimeReadings r) {
    r.kernelStartMs = kKernel;
    return RunningSinceSwitchOn(r).start;
}

// Each row as Windows would report it, from the documented meaning of each reading. A wake starts the
// count again; time asleep or hibernated never counts.
TEST(Uptime, RunningTimeSinceTheComputerWasSwitchedOn) {
    struct Case {
        const char* name;
        UptimeReadings r;
        std::uint64_t running;
    };
    const std::optional<std::uint64_t> none;
    const Case cases[] = {
        {"cold start, 20 minutes ago", {20 * kMin, 20 * kMin, 0, 0, none}, 20 * kMin},
        // Fast Startup hibernates the kernel at 关机: its counts go on from two days of work before.
        {"power-on after a Fast Startup shutdown two days later, 10 minutes ago",
         {2 * kDay + 10 * kMin, 16 * kHour + 10 * kMin, 2 * kDay, 2 * kDay - 8 * kHour, none}, 10 * kMin},
        {"sleep of 8 h after 2 h of work, awake 5 minutes",
         {10 * kHour + 5 * kMin, 2 * kHour + 5 * kMin, 10 * kHour, 2 * kHour, none}, 5 * kMin},
        {"hibernated overnight, awake an hour",
         {20 * kHour, 5 * kHour, 19 * kHour, 4 * kHour, none}, kHour},
        {"program started long after power-on", {5 * kHour, 5 * kHour, 0, 0, none}, 5 * kHour},
        {"program running across a sleep it heard of, no wake reading",
         {10 * kHour + 5 * kMin, 2 * kHour + 5 * kMin, none, none, 10 * kHour}, 5 * kMin},
        {"no sleep or wake reading and no resume heard of: awake time since the kernel started",
         {10 * kHour, 2 * kHour, none, none, none}, 2 * kHour},
        {"only the tick count (no other source)", {3 * kHour, none, none, none, none}, 3 * kHour},
        {"a sleep after the last wake reading: the wake came later still",
         {10 * kHour, 9 * kHour, 4 * kHour, 9 * kHour + 30 * kMin, none}, 30 * kMin},
        {"the tick count a step behind the unbiased count", {20 * kMin, 20 * kMin + 15, 0, 0, none}, 20 * kMin},
        // The two counts step apart: a wake read a step ahead of the tick count was just now, not nothing
        // (dropped, the count since the kernel started would stand, weeks with Fast Startup).
        {"a wake reading 16 ms ahead of the tick count: just woken",
         {2 * kDay, 16 * kHour, 2 * kDay + 16, 2 * kDay - 8 * kHour, none}, 0},
        {"a sleep reading ahead of the tick count, no wake reading", {20 * kMin, 20 * kMin, none, 20 * kMin + 5, none}, 0},
        // The broadcast comes as late as the devices take to resume: the system's reading is the wake.
        {"a wake heard 4 s after the system's reading of it",
         {10 * kHour + 5 * kMin, 2 * kHour + 5 * kMin, 10 * kHour, 2 * kHour, 10 * kHour + 4000}, 5 * kMin},
        {"a resume heard, no wake reading", {20 * kMin, 20 * kMin, none, none, 15 * kMin}, 5 * kMin},
        {"just switched on", {0, 0, 0, 0, none}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunningTime t = RunningSinceSwitchOn(c.r);
        EXPECT_EQ(t.ms, c.running);
        EXPECT_LE(t.ms, c.r.tickMs);
        EXPECT_EQ(t.start.switchedOnTickMs, c.r.tickMs - t.ms);
    }
}

// The start of the system a skip belongs to: the same while the computer runs, whatever the wall clock
// does; another after a wake or a Fast Startup power-on.
TEST(Uptime, TheStartOfTheSystemStaysWhileTheComputerRuns) {
    const UptimeReadings before{2 * kDay, 16 * kHour, 2 * kDay - 3 * kHour, 2 * kDay - 11 * kHour, {}};
    UptimeReadings later = before;
    later.tickMs += 40 * kMin;
    *later.unbiasedMs += 40 * kMin - 12;  // the two counts step at different moments
    EXPECT_TRUE(SameStartOfSystem(NameIn(before), NameIn(later)));
    UptimeReadings woken = later;
    woken.tickMs += 8 * kHour;
    woken.lastSleepMs = later.tickMs;
    woken.lastWakeMs = woken.tickMs - 2 * kMin;
    EXPECT_FALSE(SameStartOfSystem(NameIn(before), NameIn(woken)));
}

// Two runs of the program in one start of the system name it alike: one ran through the wake and heard
// its broadcast seconds late, the other started afterwards; each reads the counts a step apart.
TEST(Uptime, TwoRunsOfOneStartAgree) {
    const std::uint64_t slept = 2 * kDay - 6 * kHour;
    const std::uint64_t woke = 2 * kDay;
    struct Case {
        const char* name;
        UptimeReadings first;
        UptimeReadings second;
        bool same;
    };
    const Case cases[] = {
        {"ran through the wake, then started again",
         {woke + 10 * kMin, 2 * kDay - 6 * kHour - kDay, woke, slept, woke + 3500},
         {woke + 50 * kMin, 2 * kDay - 6 * kHour - kDay + 40 * kMin, woke, slept, {}}, true},
        {"the second reads the wake 16 ms ahead", {woke + 10 * kMin, 18 * kHour, woke, slept, woke + 3500},
         {woke + 50 * kMin, 19 * kHour, woke + 16, slept, {}}, true},
        {"the second reads the tick count 16 ms behind", {woke + 10 * kMin, 18 * kHour, woke, slept, {}},
         {woke + 50 * kMin - 16, 19 * kHour, woke, slept, {}}, true},
        {"a sleep and a wake in between", {woke + 10 * kMin, 18 * kHour, woke, slept, {}},
         {woke + 9 * kHour, 19 * kHour, woke + 8 * kHour, woke + 20 * kMin, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameStartOfSystem(NameIn(c.first), NameIn(c.second)), c.same);
    }
}

// A computer as Windows reports it at one moment: when its kernel really started, how far its clock
// has been set since (Windows moves BootTime and BootTimeBias by each setting), and its counts.
struct Machine {
    std::int64_t bootUtcMs = kKernel;
    std::int64_t clockSetMs = 0;     // every setting of the clock since the boot, added up
    bool kernelReading = true;       // SystemTimeOfDayInformation answers
    bool clockReading = true;        // the UTC clock can be read
    UptimeReadings counts;

    StartOfSystem Name() const {
        KernelStartReadings k;
        if (kernelReading) {
            // The bias is unsigned: a clock set back leaves it "negative", wrapped.
            k.boot = KernelBootTime{(bootUtcMs + clockSetMs) * 10000, static_cast<std::uint64_t>(clockSetMs * 10000)};
        }
        if (clockReading) k.utcNowMs = bootUtcMs + static_cast<std::int64_t>(counts.tickMs) + clockSetMs;
        k.tickMs = counts.tickMs;
        UptimeReadings r = counts;
        r.kernelStartMs = KernelStartMs(k);
        return RunningSinceSwitchOn(r).start;
    }
};

// The cases of schedule/uptime.h, each as two moments Windows would report: the same start of the
// system or not.
TEST(Uptime, EveryStartOfWindowsToldApart) {
    auto running = [](std::uint64_t tick, std::uint64_t awake) { return UptimeReadings{tick, awake, 0, 0, {}}; };
    auto woken = [](std::uint64_t tick, std::uint64_t awake, std::uint64_t wake, std::uint64_t sleep) {
        return UptimeReadings{tick, awake, wake, sleep, {}};
    };
    auto at = [](std::int64_t boot, UptimeReadings counts, std::int64_t clockSet = 0) {
        Machine m;
        m.bootUtcMs = boot;
        m.clockSetMs = clockSet;
        m.counts = counts;
        return m;
    };
    auto fallback = [](Machine m) {
        m.kernelReading = false;
        return m;
    };
    const std::int64_t day = static_cast<std::int64_t>(kDay);
    const std::int64_t hour = static_cast<std::int64_t>(kHour);
    struct Case {
        const char* name;
        Machine first;
        Machine second;
        bool same;
    };
    const Case cases[] = {
        // Both switched on at tick 0, and the second's count passes the first's: only the kernel tells.
        {"cold start after a cold start", at(kKernel, running(40 * kMin, 40 * kMin)),
         at(kKernel + 40 * kMin + 8 * hour, running(50 * kMin, 50 * kMin)), false},
        {"restart inside a minute", at(kKernel, running(30000, 30000)), at(kKernel + 30000 + 25000, running(30000, 30000)),
         false},
        {"Fast Startup power-on: the same kernel, woken", at(kKernel, running(day, day)),
         at(kKernel, woken(2 * kDay + 10 * kMin, kDay + 10 * kMin, 2 * kDay, kDay)), false},
        {"resume from hibernation", at(kKernel, running(5 * kHour, 5 * kHour)),
         at(kKernel, woken(20 * kHour, 6 * kHour, 19 * kHour, 5 * kHour)), false},
        {"wake from sleep", at(kKernel, running(2 * kHour, 2 * kHour)),
         at(kKernel, woken(10 * kHour + 5 * kMin, 2 * kHour + 5 * kMin, 10 * kHour, 2 * kHour)), false},
        {"clock set 3 hours ahead", at(kKernel, running(kHour, kHour)), at(kKernel, running(2 * kHour, 2 * kHour), 3 * hour),
         true},
        {"clock set 2 days back", at(kKernel, running(kHour, kHour)), at(kKernel, running(2 * kHour, 2 * kHour), -2 * day),
         true},
        {"clock set a day ahead and back", at(kKernel, running(kHour, kHour), day), at(kKernel, running(2 * kHour, 2 * kHour)),
         true},
        // Every reading is UTC or no clock: a time zone or daylight saving moves none of them.
        {"time zone or daylight saving changed", at(kKernel, running(kHour, kHour)), at(kKernel, running(kHour + 1, kHour + 1)),
         true},
        {"logoff and logon, or a copy in another session, reading 16 ms apart",
         at(kKernel, running(kHour, kHour)), at(kKernel, running(3 * kHour - 16, 3 * kHour - 16)), true},
        {"another machine's record (roaming), the same counts", at(kKernel, running(kHour, kHour)),
         at(kKernel + 3 * hour, running(kHour, kHour)), false},
        {"without the kernel's reading, read twice", fallback(at(kKernel, running(kHour, kHour))),
         fallback(at(kKernel, running(3 * kHour + 16, 3 * kHour + 16))), true},
        {"without the kernel's reading, a cold start", fallback(at(kKernel, running(40 * kMin, 40 * kMin))),
         fallback(at(kKernel + 9 * hour, running(50 * kMin, 50 * kMin))), false},
        // The fallback moves with the clock: the entry covers nothing, and its request is announced again.
        {"without the kernel's reading, the clock set an hour ahead", fallback(at(kKernel, running(kHour, kHour))),
         fallback(at(kKernel, running(2 * kHour, 2 * kHour), hour)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.first.Name().kernelStartMs.has_value());
        EXPECT_EQ(SameStartOfSystem(c.first.Name(), c.second.Name()), c.same);
        EXPECT_EQ(SameStartOfSystem(c.second.Name(), c.first.Name()), c.same);
    }
    // Nothing to read: a start that is no start, not even itself.
    Machine unknown = fallback(at(kKernel, running(kHour, kHour)));
    unknown.clockReading = false;
    EXPECT_FALSE(unknown.Name().kernelStartMs.has_value());
    EXPECT_FALSE(SameStartOfSystem(unknown.Name(), unknown.Name()));
}

// The kernel's reading where it makes sense, else the UTC clock less the tick count; a reading that
// cannot be a boot moment is no reading.
TEST(Uptime, KernelStartReadings) {
    const std::int64_t utc = kKernel + 5 * static_cast<std::int64_t>(kHour);
    struct Case {
        const char* name;
        KernelStartReadings r;
        std::optional<std::int64_t> start;
    };
    const Case cases[] = {
        {"the kernel's reading, the clock set since", {KernelBootTime{(kKernel + 7200000) * 10000, 72000000000}, utc, 5 * kHour},
         kKernel},
        {"the kernel's reading, never set (Wine)", {KernelBootTime{kKernel * 10000, 0}, utc, 5 * kHour}, kKernel},
        {"no kernel reading", {std::nullopt, utc + 2000, 5 * kHour}, kKernel + 2000},
        {"an empty kernel reading", {KernelBootTime{0, 0}, utc, 5 * kHour}, kKernel},
        {"a bias beyond the boot time", {KernelBootTime{kKernel * 10000, kKernel * 10000 + 1}, utc, 5 * kHour}, kKernel},
        {"nothing", {std::nullopt, std::nullopt, 5 * kHour}, std::nullopt},
        {"a clock before the tick count", {std::nullopt, 1000, 5 * kHour}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KernelStartMs(c.r), c.start);
    }
    EXPECT_TRUE(SameKernelStart(kKernel, kKernel + 4999));
    EXPECT_FALSE(SameKernelStart(kKernel, kKernel - 20000));
    EXPECT_FALSE(SameKernelStart(std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace ts
