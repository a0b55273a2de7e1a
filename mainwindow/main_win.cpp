// Entry point: one copy per session, the main window, the message loop.
#include <windows.h>
#include <commctrl.h>

#include "common/dll_search_win.h"
#include "common/handles_win.h"
#include "common/wide_win.h"
#include "mainwindow/form1_win.h"
#include "mainwindow/minutes_command_win.h"
#include "mainwindow/running_copy_win.h"
#include "common/message_loop_win.h"
#include "mainwindow/startup.h"

namespace {

// Per session: another user's copy on the same machine does not stop this one.
constexpr wchar_t kInstanceMutexName[] = L"Local\\TimedShutdown.SingleInstance";

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Before anything loads a DLL by name: the program's folder may be Downloads, where anyone can
    // leave a DLL of a system name. The common controls and the shell are loaded at first use, after
    // this (CMakeLists.txt), so their own dependencies come from the system folder as well.
    ts::RestrictDllSearch();
    const bool hidden = ts::StartsHidden(ts::ArgumentText(ts::Narrow(GetCommandLineW())));
    // "/关机 90": the file is written and the copy that runs reads it; this process shows no window.
    const ts::MinutesCommand command = ts::ReadMinutesCommand(ts::ArgumentText(ts::Narrow(GetCommandLineW())));
    if (command.kind != ts::MinutesCommand::Kind::None) return ts::RunMinutesCommand(command);
    ts::UniqueKernelHandle instanceMutex(CreateMutexW(nullptr, FALSE, kInstanceMutexName));
    // No handle: a copy running at another integrity level made the mutex, and this one may not open it.
    if (!instanceMutex || GetLastError() == ERROR_ALREADY_EXISTS) {
        // Started again by the user, the running copy shows itself; started at logon, nothing shows.
        if (!hidden) ts::ShowRunningCopy();
        return 0;
    }

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    ts::Form1 form(instance);
    if (!form.Create(hidden)) return 1;
    return ts::RunMessageLoop();
}
