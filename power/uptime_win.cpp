#include "power/uptime_win.h"

#include <windows.h>

#include <cstddef>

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

// The Windows SDK gives SYSTEM_TIMEOFDAY_INFORMATION only as 48 opaque bytes; this is the layout the
// kernel fills. Looked up in ntdll at run time, and read with a fallback, since it is not documented.
struct TimeOfDayInformation {
    LARGE_INTEGER BootTime;
    LARGE_INTEGER CurrentTime;
    LARGE_INTEGER TimeZoneBias;
    ULONG TimeZoneId;
    ULONG Reserved;
    ULONGLONG BootTimeBias;
    ULONGLONG SleepTimeBias;
};
static_assert(sizeof(TimeOfDayInformation) == 48, "the size the system answers for");
constexpr int kSystemTimeOfDayInformation = 3;  // SYSTEM_INFORMATION_CLASS
using NtQuerySystemInformationFn = LONG(WINAPI*)(int, PVOID, ULONG, PULONG);

NtQuerySystemInformationFn SystemInformation() {
    static const NtQuerySystemInformationFn fn =
        ProcOf<NtQuerySystemInformationFn>(LoadSystemLibrary(L"ntdll.dll"), "NtQuerySystemInformation");
    return fn;
}

std::optional<KernelBootTime> ReadBootTime() {
    const NtQuerySystemInformationFn fn = SystemInformation();
    TimeOfDayInformation info{};
    ULONG length = 0;
    if (!fn || fn(kSystemTimeOfDayInformation, &info, sizeof info, &length) < 0) return std::nullopt;
    // A system that fills less leaves the bias out, and BootTime alone moves with every clock setting.
    if (length < offsetof(TimeOfDayInformation, SleepTimeBias)) return std::nullopt;
    return KernelBootTime{info.BootTime.QuadPart, info.BootTimeBias};
}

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

std::optional<std::int64_t> ReadKernelStartMs() {
    // No process outlives its kernel: read once, so the fallback's steps never make one run name its own
    // kernel start two ways.
    static const std::optional<std::int64_t> kernelStartMs = [] {
        KernelStartReadings r;
        r.boot = ReadBootTime();
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        r.tickMs = GetTickCount64();
        const ULONGLONG utc = static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
        r.utcNowMs = static_cast<std::int64_t>(utc / kHundredNsPerMs);
        return KernelStartMs(r);
    }();
    return kernelStartMs;
}

UptimeReadings ReadUptime(std::uint64_t tickMs, std::optional<std::uint64_t> awakeMs,
                          std::optional<std::uint64_t> resumeTickMs) {
    UptimeReadings r;
    r.tickMs = tickMs;
    r.unbiasedMs = awakeMs;
    r.lastWakeMs = PowerTime(kLastWakeTime);
    r.lastSleepMs = PowerTime(kLastSleepTime);
    r.resumeTickMs = resumeTickMs;
    r.kernelStartMs = ReadKernelStartMs();
    return r;
}

}  // namespace ts
