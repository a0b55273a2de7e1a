// How long the computer has been running since it was last switched on, from the readings Windows
// gives. Pure: no <windows.h>.
//
// Switched on: a cold start, a power-on after a Fast Startup shutdown (which hibernates the kernel, so
// the system's own count goes on from the days before) and every wake from sleep or hibernation. A wake
// starts the count again, and time asleep never counts: a minutes-after-start request never fires at the
// first tick because of time from before the last power-on.
#pragma once

#include <cstdint>
#include <optional>

namespace ts {

// Milliseconds, each as read this moment; a reading the system cannot give is left out.
struct UptimeReadings {
    std::uint64_t tickMs = 0;                    // GetTickCount64: since the kernel started, sleep included
    std::optional<std::uint64_t> unbiasedMs;     // QueryUnbiasedInterruptTime: the same without sleep and hibernation
    std::optional<std::uint64_t> lastWakeMs;     // interrupt time at the last wake; 0 when none since the kernel started
    std::optional<std::uint64_t> lastSleepMs;    // interrupt time at the last sleep; 0 when none
    std::optional<std::uint64_t> resumeTickMs;   // tickMs when this process last heard of a wake
};

struct RunningTime {
    std::uint64_t ms = 0;  // since the computer was last switched on
    // The tick count at that moment. It names this start of the system: it stays the same while the
    // computer runs, whatever the wall clock does, changes with every power-on and wake, and every run of
    // the program within one start reads the same (see RunningSinceSwitchOn).
    std::uint64_t switchedOnTickMs = 0;
};

// The running time the readings allow. Each reading bounds it from above; the shortest wins, since a
// count too short only delays a request while one too long fires it early. The system's own readings
// name the start the same in every run of the program; the moment this process heard of a wake is used
// only where the wake reading is missing, since it comes as late as the devices take to resume.
RunningTime RunningSinceSwitchOn(const UptimeReadings& readings);

// Whether two readings of the switch-on moment name the same start of the system.
bool SameStartOfSystem(std::uint64_t switchedOnTickMs, std::uint64_t otherSwitchedOnTickMs);

}  // namespace ts
