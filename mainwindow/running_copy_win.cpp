#include "mainwindow/running_copy_win.h"

#include "mainwindow/form1_ids.h"

namespace ts {

namespace {
constexpr wchar_t kSecondStartMessageName[] = L"TimedShutdown.SecondStart";
// The running copy may only just have started and not made its window yet.
constexpr int kWindowWaitSteps = 50;
constexpr DWORD kWindowWaitStepMs = 100;
}  // namespace

UINT SecondStartMessage() { return RegisterWindowMessageW(kSecondStartMessageName); }

void ShowRunningCopy() {
    HWND window = FindWindowW(kForm1ClassName, nullptr);
    for (int step = 0; !window && step < kWindowWaitSteps; ++step) {
        Sleep(kWindowWaitStepMs);
        window = FindWindowW(kForm1ClassName, nullptr);
    }
    if (!window) return;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Windows lets only the process the user just started take the front; it hands that on first.
    AllowSetForegroundWindow(process);
    PostMessageW(window, SecondStartMessage(), 0, 0);
}

}  // namespace ts
