#include "power/uptime_win.h"

#include <windows.h>

#include "common/dll_search_win.h"
#include "common/module_proc_win.h"

namespace ts {

namespace {

// Both are on Windows 7; looked up at run time all the same, so the program never fails to start for
// want of one, and power information needs no import of its own.
using QueryUnbiasedInterruptTimeFn = BOOL(WINAPI*)(PULONGLONG);
using CallNtPowerInformationFn = LONG(WINAPI*)(int, PVOID, ULONG, PVOID, ULONG);
constexpr int kLastWakeTime = 14;   // POWER_INFORMATION_LEVEL
constexpr int kLastSleepTime = 15;
constexpr ULONGLONG kHundredNsPerMs = 10000;

QueryUnbiasedInterruptTimeFn Unbiased() {
    static const QueryUnbiasedInterruptTimeFn fn =
        LoadedProc<QueryUnbiasedInterruptTimeFn>(L"kernel32.dll", "QueryUnbiasedInterruptTime");
    return fn;
}

// Loaded the first time a minutes-after-start schedule needs it, not with every tick's awake count.
CallNtPowerInformationFn PowerInformation() {
    static const CallNtPowerInformationFn fn = [] {
        // By its full path in the system folder: never a DLL of that name beside the program.
        return ProcOf<CallNtPowerInformationFn>(LoadSystemLibrary(L"powrprof.dll"), "CallNtPowerInformation");
    }();
    return fn;
}

std::optional<std::uint64_t> PowerTime(int level) {
    const CallNtPowerInformationFn fn = PowerInformation();
    ULONGLONG value = 0;
    if (!fn || fn(level, nullptr, 0, &value, sizeof value) != 0) return std::nullopt;
    return value / kHundredNsPerMs;
}

}  // namespace

std::optional<std::uint64_t> ReadAwakeMs() {
    ULONGLONG unbiased = 0;
    const QueryUnbiasedInterruptTimeFn fn = Unbiased();
    if (!fn || !fn(&unbiased)) return std::nullopt;
    return unbiased / kHundredNsPerMs;
}

UptimeReadings ReadUptime(std::uint64_t tickMs, std::optional<std::uint64_t> awakeMs,
                          std::optional<std::uint64_t> resumeTickMs) {
    UptimeReadings r;
    r.tickMs = tickMs;
    r.unbiasedMs = awakeMs;
    r.lastWakeMs = PowerTime(kLastWakeTime);
    r.lastSleepMs = PowerTime(kLastSleepTime);
    r.resumeTickMs = resumeTickMs;
    return r;
}

}  // namespace ts
