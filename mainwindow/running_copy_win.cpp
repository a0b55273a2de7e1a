#include "mainwindow/running_copy_win.h"

#include <vector>

#include "common/handles_win.h"
#include "common/wide_win.h"
#include "mainwindow/form1_ids.h"

namespace ts {

namespace {
constexpr wchar_t kSecondStartMessageName[] = L"TimedShutdown.SecondStart";
constexpr wchar_t kReloadMessageName[] = L"TimedShutdown.Reload";
// The running copy may only just have started and not made its window yet.
constexpr int kWindowWaitSteps = 50;
constexpr DWORD kWindowWaitStepMs = 100;
// A reload reads one small file and the policy keys; a copy busy for longer than this is not waited for.
constexpr UINT kReloadWaitMs = 5000;

HWND FindRunningCopy() {
    HWND window = FindWindowW(kForm1ClassName, nullptr);
    for (int step = 0; !window && step < kWindowWaitSteps; ++step) {
        Sleep(kWindowWaitStepMs);
        window = FindWindowW(kForm1ClassName, nullptr);
    }
    return window;
}
}  // namespace

UINT SecondStartMessage() { return RegisterWindowMessageW(kSecondStartMessageName); }

UINT ReloadMessage() { return RegisterWindowMessageW(kReloadMessageName); }

void ShowRunningCopy() {
    HWND window = FindRunningCopy();
    if (!window) return;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Windows lets only the process the user just started take the front; it hands that on first.
    AllowSetForegroundWindow(process);
    PostMessageW(window, SecondStartMessage(), 0, 0);
}

bool ReloadRunningCopy() {
    // No waiting for a window here: a copy without one has not read the file yet.
    HWND window = FindWindowW(kForm1ClassName, nullptr);
    DWORD_PTR answer = 0;
    return window && SendMessageTimeoutW(window, ReloadMessage(), 0, 0, SMTO_ABORTIFHUNG, kReloadWaitMs, &answer);
}

std::optional<std::string> RunningCopyFolder() {
    HWND window = FindWindowW(kForm1ClassName, nullptr);
    if (!window) return std::nullopt;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    if (!handle) return std::string();
    std::vector<wchar_t> path(32768);
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(handle.get(), 0, path.data(), &length)) return std::string();
    std::wstring folder(path.data(), length);
    const std::size_t sep = folder.find_last_of(L"\\/");
    if (sep == std::wstring::npos) return std::string();
    folder.resize(sep);
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return Narrow(folder);
}

bool SameFolder(const std::string& a, const std::string& b) {
    auto identity = [](const std::string& folder, BY_HANDLE_FILE_INFORMATION& info) {
        // FILE_FLAG_BACKUP_SEMANTICS opens a folder; no rights beyond its attributes are asked.
        UniqueFile handle(CreateFileW(Widen(folder).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return handle && GetFileInformationByHandle(handle.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    if (identity(a, first) && identity(b, second)) {
        return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
               first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
    }
    // Where either cannot be opened, the spelling decides, its letters' case aside.
    return CompareStringOrdinal(Widen(a).c_str(), -1, Widen(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace ts
