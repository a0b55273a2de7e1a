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
        {"a wake reading ahead of the tick count is no bound", {20 * kMin, 20 * kMin, 30 * kMin, 0, none}, 20 * kMin},
        {"a resume reading ahead of the tick count is no bound", {20 * kMin, 20 * kMin, 0, 0, 21 * kMin}, 20 * kMin},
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

}  // namespace
}  // namespace ts
