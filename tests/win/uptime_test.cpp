// The running time since power-on from the system's real readings.
#include "power/uptime_win.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace ts {
namespace {

// Whatever each source gives on this system, the running time is never more than the tick count,
// never "negative" (wrapped), and names the same start of the system a moment later.
TEST(UptimeReadings, SaneNextToTheTickCount) {
    const auto readNow = [](std::optional<std::uint64_t> resumeTickMs) {
        return ReadUptime(GetTickCount64(), ReadAwakeMs(), resumeTickMs);
    };
    const UptimeReadings first = readNow(std::nullopt);
    const RunningTime running = RunningSinceSwitchOn(first);
    std::printf("tick %llu ms, unbiased %s, last wake %s, last sleep %s\n",
                static_cast<unsigned long long>(first.tickMs),
                first.unbiasedMs ? std::to_string(*first.unbiasedMs).c_str() : "none",
                first.lastWakeMs ? std::to_string(*first.lastWakeMs).c_str() : "none",
                first.lastSleepMs ? std::to_string(*first.lastSleepMs).c_str() : "none");
    EXPECT_LE(running.ms, first.tickMs);
    EXPECT_LE(running.switchedOnTickMs, first.tickMs);
    // QueryUnbiasedInterruptTime is on every supported system.
    ASSERT_TRUE(first.unbiasedMs.has_value());
    EXPECT_LE(*first.unbiasedMs, first.tickMs + 1000);
    Sleep(300);
    const UptimeReadings second = readNow(std::nullopt);
    const RunningTime later = RunningSinceSwitchOn(second);
    EXPECT_GE(later.ms, running.ms + 250);
    EXPECT_TRUE(SameStartOfSystem(running.switchedOnTickMs, later.switchedOnTickMs));
    // A resume this program heard of starts the count there.
    const RunningTime resumed = RunningSinceSwitchOn(readNow(second.tickMs));
    EXPECT_LT(resumed.ms, 1000u);
}

}  // namespace
}  // namespace ts
