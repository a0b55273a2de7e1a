#include "common/message_filter_win.h"

#include "common/module_proc_win.h"

namespace ts {

bool AllowMessageFromAnyProcess(HWND window, UINT message) {
    // Windows 7 has it; looked up so that the program still starts where it is missing.
    using Fn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    static const Fn fn = User32Proc<Fn>("ChangeWindowMessageFilterEx");
    constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
    return message != 0 && fn && fn(window, message, kAllow, nullptr);
}

}  // namespace ts
