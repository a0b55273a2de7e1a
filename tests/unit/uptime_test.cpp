#include "schedule/uptime.h"

#include <gtest/gtest.h>

namespace ts {
namespace {

constexpr std::uint64_t kMin = 60000;
constexpr std::uint64_t kHour = 60 * kMin;
constexpr std::uint64_t kDay = 24 * kHour;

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
        EXPECT_EQ(t.switchedOnTickMs, c.r.tickMs - t.ms);
    }
}

// The start of the system a skip belongs to: the same while the computer runs, whatever the wall clock
// does; another after a wake or a Fast Startup power-on.
TEST(Uptime, TheStartOfTheSystemStaysWhileTheComputerRuns) {
    const UptimeReadings before{2 * kDay, 16 * kHour, 2 * kDay - 3 * kHour, 2 * kDay - 11 * kHour, {}};
    UptimeReadings later = before;
    later.tickMs += 40 * kMin;
    *later.unbiasedMs += 40 * kMin - 12;  // the two counts step at different moments
    EXPECT_TRUE(SameStartOfSystem(RunningSinceSwitchOn(before).switchedOnTickMs,
                                  RunningSinceSwitchOn(later).switchedOnTickMs));
    UptimeReadings woken = later;
    woken.tickMs += 8 * kHour;
    woken.lastSleepMs = later.tickMs;
    woken.lastWakeMs = woken.tickMs - 2 * kMin;
    EXPECT_FALSE(SameStartOfSystem(RunningSinceSwitchOn(before).switchedOnTickMs,
                                   RunningSinceSwitchOn(woken).switchedOnTickMs));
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
        EXPECT_EQ(SameStartOfSystem(RunningSinceSwitchOn(c.first).switchedOnTickMs,
                                    RunningSinceSwitchOn(c.second).switchedOnTickMs),
                  c.same);
    }
}

}  // namespace
}  // namespace ts
