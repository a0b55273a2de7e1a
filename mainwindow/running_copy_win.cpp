#include "mainwindow/running_copy_win.h"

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

}  // namespace ts
