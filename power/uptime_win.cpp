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

struct Sources {
    QueryUnbiasedInterruptTimeFn unbiased = nullptr;
    CallNtPowerInformationFn powerInformation = nullptr;
};

const Sources& Lookup() {
    static const Sources sources = [] {
        Sources s;
        s.unbiased = LoadedProc<QueryUnbiasedInterruptTimeFn>(L"kernel32.dll", "QueryUnbiasedInterruptTime");
        // By its full path in the system folder: never a DLL of that name beside the program.
        s.powerInformation = ProcOf<CallNtPowerInformationFn>(LoadSystemLibrary(L"powrprof.dll"), "CallNtPowerInformation");
        return s;
    }();
    return sources;
}

std::optional<std::uint64_t> PowerTime(const Sources& s, int level) {
    ULONGLONG value = 0;
    if (!s.powerInformation || s.powerInformation(level, nullptr, 0, &value, sizeof value) != 0) return std::nullopt;
    return value / kHundredNsPerMs;
}

}  // namespace

UptimeReadings ReadUptime(std::optional<std::uint64_t> resumeTickMs) {
    const Sources& s = Lookup();
    UptimeReadings r;
    r.tickMs = GetTickCount64();
    ULONGLONG unbiased = 0;
    if (s.unbiased && s.unbiased(&unbiased)) r.unbiasedMs = unbiased / kHundredNsPerMs;
    r.lastWakeMs = PowerTime(s, kLastWakeTime);
    r.lastSleepMs = PowerTime(s, kLastSleepTime);
    r.resumeTickMs = resumeTickMs;
    return r;
}

}  // namespace ts
