// Asking Windows to power off, restart, sleep or hibernate, with the shutdown privilege enabled around
// the request.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "power/suspend.h"

namespace ts {

using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeupEventsDisabled);
using GetPwrCapabilitiesFn = BOOLEAN(WINAPI*)(PSYSTEM_POWER_CAPABILITIES);

// A message box that holds up nothing: shown by a thread of its own, so the schedules go on while it
// waits for its 确定. Returns at once (IDOK), or 0 where the message could not be shown.
int WINAPI MessageBoxAside(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The Win32 calls power control makes; tests replace them to force failures.
struct PowerApi {
    BOOL(WINAPI* openProcessToken)(HANDLE, DWORD, PHANDLE) = &OpenProcessToken;
    BOOL(WINAPI* lookupPrivilegeValue)(LPCWSTR, LPCWSTR, PLUID) = &LookupPrivilegeValueW;
    BOOL(WINAPI* adjustTokenPrivileges)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD) =
        &AdjustTokenPrivileges;
    BOOL(WINAPI* exitWindowsEx)(UINT, DWORD) = &ExitWindowsEx;
    BOOL(WINAPI* closeHandle)(HANDLE) = &CloseHandle;
    int(WINAPI* messageBox)(HWND, LPCWSTR, LPCWSTR, UINT) = &MessageBoxAside;
    // powrprof's, looked up by its full path in the system folder at the first call, where these are null.
    SetSuspendStateFn setSuspendState = nullptr;
    GetPwrCapabilitiesFn getPwrCapabilities = nullptr;
};

// What the computer can do of sleep and hibernation now (hibernation can be switched on and off at any
// time, so it is read each time it matters).
SleepAbilities ReadSleepAbilities(const PowerApi& api = PowerApi());

// What the event log records as the reason (event 1074 of User32 in the System log): a planned
// shutdown of the "Other" kind, as a scheduled one is. A planned reason asks nothing more of the user:
// the Shutdown Event Tracker asks only after an unplanned one.
constexpr DWORD kShutdownReason = SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

class clsShutdown {
public:
    explicit clsShutdown(const PowerApi& api = PowerApi()) : api_(api) {}

    // `mode` goes to ExitWindowsEx unchanged; true when Windows accepted the request. A step that fails
    // says so in a message: a Chinese line on what failed and what the user can do, then the system's
    // own German text.
    bool ShutDownNTbasedWindows(std::uint32_t mode);
    // The bare request, without the privilege step.
    bool ShutDownDOSbasedWindows(std::uint32_t mode);
    // Sleep or hibernate; returns once the computer is awake again, true when it went. A hibernation
    // switched off is refused before the call: never a sleep in its place. A failure is told in a message,
    // as above, with the system's own text of the error.
    bool Suspend(bool hibernate);

private:
    friend class PowerTestAccess;
    bool EnableShutdownPrivilege(bool enable);
    void Tell(const std::wstring& chinese, const wchar_t* german);

    PowerApi api_;
    const wchar_t* verb_ = L"关机";
};

}  // namespace ts
