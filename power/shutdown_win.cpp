#include "power/shutdown_win.h"

#include <string>

#include "common/dll_search_win.h"
#include "common/module_proc_win.h"
#include "common/wide_win.h"

namespace ts {

namespace {

struct AsideMessage {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

DWORD WINAPI ShowAside(void* parameter) {
    AsideMessage* message = static_cast<AsideMessage*>(parameter);
    MessageBoxW(nullptr, message->text.c_str(), message->caption.c_str(), message->type);
    delete message;
    return 0;
}

constexpr wchar_t kTitle[] = L"定时关机";
constexpr std::uint32_t kPrivilegedBits = EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF;

// Closes the token through the same seam that opened it, on every path.
class TokenOwner {
public:
    TokenOwner(const PowerApi& api, HANDLE token) : api_(api), token_(token) {}
    ~TokenOwner() {
        if (token_) api_.closeHandle(token_);
    }
    TokenOwner(const TokenOwner&) = delete;
    TokenOwner& operator=(const TokenOwner&) = delete;

private:
    const PowerApi& api_;
    HANDLE token_;
};

template <typename Fn>
Fn PowrprofProc(const char* name) {
    // By its full path in the system folder: never a DLL of that name beside the program.
    return ProcOf<Fn>(LoadSystemLibrary(L"powrprof.dll"), name);
}

// The system's own words for an error, in the language of its Windows.
std::wstring SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring result = length && text ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == L'\r' || result.back() == L'\n' || result.back() == L' ')) result.pop_back();
    return result.empty() ? L"(" + std::to_wstring(error) + L")" : result + L" (" + std::to_wstring(error) + L")";
}

}  // namespace

namespace {

// What `powercfg /h /type` set, as its HiberFileType value keeps it: 1 reduced, 2 full (winnt.h's
// HIBERFILE_TYPE_*); none where it was never set, which is full. Only administrators can write the key;
// a wrong 1 greys 休眠 and says why, a wrong 2 leaves the call to say it failed.
bool ReducedHiberFile() {
    DWORD type = 0;
    DWORD size = sizeof type;
    return RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Power", L"HiberFileType",
                        RRF_RT_REG_DWORD, nullptr, &type, &size) == ERROR_SUCCESS &&
           type == 1;
}

}  // namespace

SleepAbilities ReadSleepAbilities(const PowerApi& api) {
    GetPwrCapabilitiesFn fn = api.getPwrCapabilities ? api.getPwrCapabilities
                                                     : PowrprofProc<GetPwrCapabilitiesFn>("GetPwrCapabilities");
    SYSTEM_POWER_CAPABILITIES caps{};
    SleepAbilities a;
    if (!fn || !fn(&caps)) return a;
    a.known = true;
    a.s3 = caps.SystemS3 != FALSE;
    a.s4 = caps.SystemS4 != FALSE;
    a.hiberFile = caps.HiberFilePresent != FALSE;
    // AoAc, which these headers still call the last of spare2 (Hiberboot and WakeAlarmPresent before it).
    a.modernStandby = caps.spare2[2] != FALSE;
    a.reducedHiberFile = ReducedHiberFile();
    return a;
}

int WINAPI MessageBoxAside(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    AsideMessage* message = new AsideMessage{text, caption, type | MB_SETFOREGROUND};
    HANDLE thread = CreateThread(nullptr, 0, &ShowAside, message, 0, nullptr);
    if (!thread) {
        delete message;
        return 0;
    }
    CloseHandle(thread);
    return IDOK;
}

void clsShutdown::Tell(const std::wstring& chinese, const wchar_t* german) {
    const std::wstring text = *german ? chinese + L"\n\n" + german : chinese;
    api_.messageBox(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
}

bool clsShutdown::ShutDownNTbasedWindows(std::uint32_t mode) {
    verb_ = (mode & EWX_REBOOT) ? L"重启" : L"关机";
    const bool privileged = (mode & kPrivilegedBits) != 0;
    if (privileged && !EnableShutdownPrivilege(true)) {
        Tell(Widen(NoShutdownPrivilegeText(Narrow(verb_))),
             L"Das Privileg zum Herunterfahren/Neustarten des Systems konnte nicht aktiviert werden.");
        return false;
    }
    const bool accepted = ShutDownDOSbasedWindows(mode);
    if (privileged) EnableShutdownPrivilege(false);
    return accepted;
}

bool clsShutdown::ShutDownDOSbasedWindows(std::uint32_t mode) {
    if (api_.exitWindowsEx(mode, kShutdownReason)) return true;
    Tell(std::wstring(L"Windows 没有接受") + verb_ +
             L"请求（可能是组策略不允许关机，或者系统正在关机）。本程序继续运行，以后的定时照常执行；需要时请手动" + verb_ + L"。",
         L"Das System kann aufgrund eines Fehlers nicht heruntergefahren werden.");
    return false;
}

bool clsShutdown::Suspend(bool hibernate) {
    verb_ = hibernate ? L"休眠" : L"睡眠";
    const SleepAbilities abilities = ReadSleepAbilities(api_);
    if (hibernate && !HibernationAvailable(abilities)) {
        Tell(Widen(SuspendFailureText(true, abilities, 0)), L"");
        return false;
    }
    SetSuspendStateFn suspend =
        api_.setSuspendState ? api_.setSuspendState : PowrprofProc<SetSuspendStateFn>("SetSuspendState");
    if (!suspend) {
        Tell(std::wstring(L"无法载入 Windows 的电源管理组件（powrprof.dll），所以没有") + verb_ +
                 L"。本程序继续运行，以后的定时照常执行。",
             L"");
        return false;
    }
    if (!EnableShutdownPrivilege(true)) {
        Tell(Widen(NoShutdownPrivilegeText(Narrow(verb_))), L"");
        return false;
    }
    // Returns after the wake. Not forced: a program or driver that vetoes is heard, and the failure told.
    const bool done = suspend(hibernate ? TRUE : FALSE, FALSE, FALSE) != FALSE;
    const DWORD error = done ? 0 : GetLastError();
    EnableShutdownPrivilege(false);
    if (!done) Tell(Widen(SuspendFailureText(hibernate, abilities, error)), SystemErrorText(error).c_str());
    return done;
}

bool clsShutdown::EnableShutdownPrivilege(bool enable) {
    // Taking the privilege back after an accepted request changes nothing of the request.
    const std::wstring outcome = enable ? std::wstring(L"，所以没有") + verb_ + L"。" :
                                          std::wstring(L"。") + verb_ + L"请求已经发出，可以不理会。";
    HANDLE token = nullptr;
    if (!api_.openProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) {
        Tell(L"无法打开本程序的访问令牌" + outcome,
             L"Das Handle für den Accesstoken des aktuellen Prozesses konnte nicht erlangt werden.");
        return false;
    }
    TokenOwner owner(api_, token);
    TOKEN_PRIVILEGES privileges{};
    if (!api_.lookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
        Tell(L"无法找到关机权限" + outcome,
             L"Der aktuelle LUID für das SE_SHUTDOWN-Privileg konnte nicht ermittelt werden konnte.");
        return false;
    }
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    if (!api_.adjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)) {
        Tell(std::wstring(enable ? L"无法启用关机权限" : L"无法收回关机权限") + outcome,
             L"Das Privileg zum Herunterfahren des Systems konnte aus unbekanntem Grund nicht modifiziert werden.");
        return false;
    }
    // Success with ERROR_NOT_ALL_ASSIGNED: the account does not hold the privilege at all (a standard
    // user where policy gives shutting down to administrators only). Nothing was enabled; the caller
    // says that this account may not shut the computer down.
    if (enable && GetLastError() == ERROR_NOT_ALL_ASSIGNED) return false;
    return true;
}

}  // namespace ts
