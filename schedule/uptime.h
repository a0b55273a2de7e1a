// How long the computer has been running since it was last switched on, and which start of the system
// that is, from the readings Windows gives. Pure: no <windows.h>.
//
// Switched on: a cold start, a power-on after a Fast Startup shutdown (which hibernates the kernel, so
// the system's own count goes on from the days before) and every wake from sleep or hibernation. A wake
// starts the count again, and time asleep never counts: a minutes-after-start request never fires at the
// first tick because of time from before the last power-on.
//
// A start of the system has a two-part name: the kernel's start (a new one at every cold start and
// restart) and the switch-on within it (a new one at every wake, Fast Startup's power-on included). The
// kernel's start is the moment it started on the UTC clock as that clock read at boot; the switch-on is
// the tick count at that moment. What tells each case:
//
//   Case                                   Same start?  Told by
//   cold start after a cold start          no           kernel start: the two boot moments lie the whole
//                                                       first start and the boot apart, even where the
//                                                       second tick count passes the first's switch-on
//   restart inside a minute                no           kernel start, the same way (seconds apart at least)
//   Fast Startup power-on (hybrid boot)    no           switch-on: the same kernel, woken from hibernation
//   resume from hibernation                no           switch-on, as for hybrid boot
//   wake from sleep                        no           switch-on
//   clock stepped hours or days, either    yes          neither moves: Windows moves the boot time and its
//     way, time sync                                    bias together, and the tick count is no clock;
//                                                       only the fallback reading moves (see below)
//   time-zone change, daylight saving      yes          neither moves: both parts are UTC or no clock
//   logoff and logon                       yes          the kernel runs on; both parts read alike
//   a second copy (another session)        yes          the same system readings in every process
//   record from another machine (roaming)  no           kernel start: another machine's boot moment; its
//                                                       tick counts say nothing of this machine's
//   kernel start unknown (a record of an   never        nothing to compare: such an entry covers nothing
//     earlier version, or no reading)
//
// Where the kernel's own reading is missing, the kernel start is the UTC clock now less the tick count.
// A step of the clock moves that reading, so after one an entry may fail to match and covers nothing: the
// request is announced again a minute ahead, never silently skipped and never fired unannounced. A
// machine whose clock resets at every power-on (a dead clock battery) reads the same boot moment every
// time, and two of its cold starts are not told apart.
#pragma once

#include <cstdint>
#include <optional>

namespace ts {

// SystemTimeOfDayInformation's boot fields, in 100 ns units: BootTime is moved by every setting of the
// clock and BootTimeBias by the same amount, so their difference is the boot moment as the clock read
// at boot.
struct KernelBootTime {
    std::int64_t bootTime = 0;
    std::uint64_t bootTimeBias = 0;
};

struct KernelStartReadings {
    std::optional<KernelBootTime> boot;   // none where the system would not say
    std::optional<std::int64_t> utcNowMs;  // the UTC clock, milliseconds since 1601
    std::uint64_t tickMs = 0;              // GetTickCount64 at the same moment
};

// The kernel's start in UTC milliseconds since 1601; none where neither reading can be had.
std::optional<std::int64_t> KernelStartMs(const KernelStartReadings& readings);

// Whether two kernel starts are the same one. Unknown is never the same as anything.
bool SameKernelStart(std::optional<std::int64_t> kernelStartMs, std::optional<std::int64_t> otherKernelStartMs);

// Milliseconds, each as read this moment; a reading the system cannot give is left out.
struct UptimeReadings {
    std::uint64_t tickMs = 0;                    // GetTickCount64: since the kernel started, sleep included
    std::optional<std::uint64_t> unbiasedMs;     // QueryUnbiasedInterruptTime: the same without sleep and hibernation
    std::optional<std::uint64_t> lastWakeMs;     // interrupt time at the last wake; 0 when none since the kernel started
    std::optional<std::uint64_t> lastSleepMs;    // interrupt time at the last sleep; 0 when none
    std::optional<std::uint64_t> resumeTickMs;   // tickMs when this process last heard of a wake
    std::optional<std::int64_t> kernelStartMs;   // KernelStartMs
};

// One start of the system: it stays the same while the computer runs, whatever the wall clock does, and
// every run of the program within it reads the same (see RunningSinceSwitchOn).
struct StartOfSystem {
    std::optional<std::int64_t> kernelStartMs;  // KernelStartMs; none where unknown
    std::uint64_t switchedOnTickMs = 0;         // the tick count at the switch-on
    bool operator==(const StartOfSystem& o) const {
        return kernelStartMs == o.kernelStartMs && switchedOnTickMs == o.switchedOnTickMs;
    }
};

struct RunningTime {
    std::uint64_t ms = 0;  // since the computer was last switched on
    StartOfSystem start;
};

// The running time the readings allow. Each reading bounds it from above; the shortest wins, since a
// count too short only delays a request while one too long fires it early. The system's own readings
// name the start the same in every run of the program; the moment this process heard of a wake is used
// only where the wake reading is missing, since it comes as late as the devices take to resume.
RunningTime RunningSinceSwitchOn(const UptimeReadings& readings);

// Whether two names are of the same start of the system: the same kernel start, and the same switch-on
// within it. A name whose kernel start is unknown is of no start: what it names covers nothing.
bool SameStartOfSystem(const StartOfSystem& start, const StartOfSystem& otherStart);

}  // namespace ts
