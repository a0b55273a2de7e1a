#include "registry/record_lock_win.h"

#include <string>

#include "common/wide_win.h"
#include "schedule/notice.h"

namespace ts {

namespace {

// The user's local profile, never roaming: the lock is of this machine's copies only. "" where unset.
std::wstring LocalAppData() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(folder, length);
}

}  // namespace

FileLock TakeRecordLock(DWORD timeoutMs) {
    const std::wstring profile = LocalAppData();
    if (profile.empty()) return FileLock();
    const std::wstring folder = profile + L"\\" + Widen(kProductName);
    // No security of its own: the folder and the file take the profile's.
    CreateDirectoryW(folder.c_str(), nullptr);
    return FileLock(OpenLockFile(folder + L"\\record.lock"), timeoutMs);
}

}  // namespace ts
