// End-to-end driver: runs inside the same Wine prefix as the program and drives it from outside,
// like a user or another program would. One command per call; results on stdout as UTF-8 lines.
//
//   driver wait WIN [ms]            a top-level window exists and its thread answers (prints its handle)
//   driver gone WIN [ms]            no such window any more
//   driver visible WIN [ms]         it is visible;  driver hidden WIN [ms]: it exists and is hidden
//   driver state WIN                visible/iconic/zoomed/enabled/foreground and the window rect
//   driver controls WIN             one line per child: id, class, visible, enabled, text
//   driver accnames WIN             one line per child: id, accessible role, accessible name
//   driver accname WIN              the window's own accessible role and name
//   driver workarea                 the primary monitor's work area: left top right bottom
//   driver text WIN ID              the text of a child;  driver lines WIN ID: list box lines
//   driver items WIN ID             combo box list items;  driver checked WIN ID: 0/1/2
//   driver cursel WIN ID [N]        selects line N of a list box (LB_SETCURSEL) when given; prints the
//                                   selected line, -1 for none
//   driver click WIN ID             a button click (BM_CLICK, posted)
//   driver press WIN ID             a button click (BM_CLICK, sent): returns once the program handled it
//   driver settext WIN ID TEXT      the program sets a text (WM_SETTEXT)
//   driver type WIN ID TEXT         typed characters (WM_CHAR) at the caret
//   driver select WIN ID FROM TO    select characters in an edit field (EM_SETSEL)
//   driver caret WIN ID             prints the selection start and end
//   driver paste WIN ID TEXT        TEXT through the clipboard (WM_PASTE)
//   driver key WIN ID KEY           RETURN, ESCAPE, TAB or a number: key down and up, posted
//   driver input WIN KEY...         real keyboard input (SendInput) to WIN brought to the front:
//                                   TAB, SPACE, RETURN, ESCAPE, each optionally after SHIFT+
//   driver fill WIN ID=TEXT ...     per field: select all, then replace with TEXT as a paste does (sent)
//   driver check WIN ID 0|1         clicks a check box (sent) unless it already has that state
//   driver hextent WIN ID           a list box's horizontal extent, its client width, and whether its
//                                   horizontal scroll bar shows: "EXTENT WIDTH 0|1"
//   driver lineend WIN ID INDEX     scrolls a list box's line INDEX into view and the list to its right end,
//                                   then reads the screen: the client width and the column after the
//                                   rightmost one that the line's text colours (0: none)
//   driver focused WIN              id and class of the control with the keyboard focus
//   driver client WIN               client area width and height
//   driver pixel WIN ID             colour (RRGGBB) on screen just inside the control's right edge
//   driver clientpixel WIN X Y      colour (RRGGBB) on screen at a point of the window's client area
//   driver syscolor N               GetSysColor(N) as RRGGBB
//   driver focus WIN ID             gives a control the keyboard focus
//   driver close WIN | minimize WIN | restore WIN | foreground WIN
//   driver move WIN X Y             moves a window's top left corner to a point of the screen
//   driver msgbox [CAPTION] [ms]    waits for a message box: caption, text, then "button ID TEXT" lines
//   driver answer CAPTION BUTTONID [ms]  presses a message box button (1 OK, 2 Cancel, ...) once the box shows
//   driver rect WIN [ID]            screen rectangle: left top right bottom
//   driver windows                  every top-level window: handle, class, visible, caption
//   driver broadcast NAME           posts a registered window message to all top-level windows
//   driver regmessage NAME          the number of a registered window message
//   driver settingchange AREA [SPI] sends WM_SETTINGCHANGE with AREA (and SPI) to all top-level windows
//   driver icon WIN [ms]            waits until WIN's notification icon (id 0) is in the taskbar
//   driver traydelete WIN           deletes WIN's notification icon (id 0), as a restarted taskbar loses it
//   driver post WIN MSG WPARAM LPARAM  posts a message (numbers in decimal or 0x hex), as the shell does
//   driver runvalue WHERE NAME [DATA|-]  a value of a Run key: prints "REG_SZ<tab>DATA" or "absent", sets it
//                                   (REG_SZ) or deletes it (-); WHERE: user (HKCU), machine (HKLM, 64-bit view),
//                                   machine32 (HKLM, 32-bit view)
//   driver approved WHERE NAME [HEX|-]  the Startup Approved value of that Run key's entry: prints its bytes
//                                   ("03 00 ...") or "absent", sets them (REG_BINARY, "0300...") or deletes it
//   driver lockrun WHERE            leaves that Run key readable and nothing more, as a normal user meets the
//                                   machine's
//   driver processes EXE            how many processes run EXE (a file name such as TimedShutdown.exe)
//   driver spawn COMMANDLINE        starts a program with exactly that command line, as Windows does at logon
//   driver startup COMMANDLINE [ms] starts a program and waits until a top-level window of it is visible and
//                                   its thread answers messages (its first paint is done); prints the
//                                   milliseconds from the start, then the process id
//   driver memory PID               the working set of a process in kB, as Windows reports it
//   driver end PID                  ends a process at once
//   driver regvalue KEY NAME        a REG_SZ value of KEY (HKCU\... or HKLM\...): prints its text, or
//                                   nothing when there is none (wine reg query prints in the console's
//                                   code page, which has no Chinese in every locale)
//   driver until WIN ID TEXT [ms]   waits until the control's text is TEXT (or one of "a|b"); prints it.
//                                   Waiting inside one driver costs a fraction of starting it again and
//                                   again (each start is a Wine process: some 0.15 s of a core)
//   driver tip TEXT|- [ms]          waits for a visible tooltip (a balloon, the icon's tip) showing TEXT,
//                                   or with "-" any that is not a notice ("将于 ..."); prints its handle
//                                   and text
//   driver serve                    reads commands from standard input, one a line, and answers each
//   driver blockend FILE            a window that refuses the end of the session, as a program with an
//                                   unsaved document does; runs until ended, and appends to FILE (a Unix
//                                   path is fine) a line per WM_QUERYENDSESSION and WM_ENDSESSION it gets
//   driver holdlock                 another program of the user's holding the lock of the program's record
//                                   (%LOCALAPPDATA%\松汐定时关机\record.lock, made where missing): prints
//                                   "held" once it has it, lets go at a line or the end of standard input,
//                                   then prints "released"
//
// WIN is a caption (exact), "~TEXT" (caption contains), "class:NAME", or "0x..." (handle).
// ID is a control id in decimal, or "#N" for the Nth child in creation order.
#include <windows.h>
#include <shellapi.h>
#include <oleacc.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void Print(const std::wstring& line) {
    std::wstring withNewline = line + L"\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, withNewline.data(), static_cast<int>(withNewline.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withNewline.data(), static_cast<int>(withNewline.size()), &bytes[0], n, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int Fail(const std::wstring& why) {
    Print(L"error: " + why);
    return 1;
}

// "role\tname" of a window by the system's accessibility API, which asks the window (WM_GETOBJECT) and
// falls back on its own reading of the control; "-" for what it does not answer.
std::wstring AccessibleText(HWND window) {
    CoInitialize(nullptr);
    IAccessible* object = nullptr;
    std::wstring name = L"-", role = L"-";
    if (SUCCEEDED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object))) &&
        object) {
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        if (object->get_accName(self, &text) == S_OK && text) name = text;
        if (text) SysFreeString(text);
        VARIANT r;
        r.vt = VT_EMPTY;
        if (SUCCEEDED(object->get_accRole(self, &r)) && r.vt == VT_I4) role = std::to_wstring(r.lVal);
        object->Release();
    }
    CoUninitialize();
    return role + L"\t" + name;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return L"";
    std::vector<wchar_t> buffer(length + 2);
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return std::wstring(buffer.data(), copied);
}

std::wstring Hex(HWND hwnd) {
    wchar_t text[32];
    swprintf(text, 32, L"0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    return text;
}

// Visible text for control characters so list lines stay on one line.
std::wstring Escape(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
        if (c == L'\n') out += L"\\n";
        else if (c == L'\r') out += L"\\r";
        else if (c == L'\t') out += L"\\t";
        else out += c;
    }
    return out;
}

struct Match {
    std::wstring pattern;
    HWND found = nullptr;
};

bool Matches(HWND hwnd, const std::wstring& pattern) {
    if (pattern.rfind(L"0x", 0) == 0) return hwnd == reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoull(pattern.c_str(), nullptr, 16)));
    if (pattern.rfind(L"class:", 0) == 0) return ClassOf(hwnd) == pattern.substr(6);
    std::wstring caption = TextOf(hwnd);
    if (pattern.rfind(L"~", 0) == 0) return caption.find(pattern.substr(1)) != std::wstring::npos;
    return caption == pattern;
}

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM param) {
    Match* m = reinterpret_cast<Match*>(param);
    if (Matches(hwnd, m->pattern)) {
        m->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowByPattern(const std::wstring& pattern) {
    Match m{pattern};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&m));
    return m.found;
}

template <typename Condition>
bool WaitFor(DWORD timeoutMs, Condition condition) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
}

DWORD TimeoutArg(int argc, wchar_t** argv, int index, DWORD fallback) {
    return argc > index ? static_cast<DWORD>(_wtoi(argv[index])) : fallback;
}

struct ChildList {
    std::vector<HWND> children;
};

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    reinterpret_cast<ChildList*>(param)->children.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> Children(HWND parent) {
    ChildList list;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&list));
    return list.children;
}

HWND Control(HWND parent, const std::wstring& id) {
    if (id.rfind(L"#", 0) == 0) {
        std::vector<HWND> all = Children(parent);
        std::size_t index = static_cast<std::size_t>(_wtoi(id.c_str() + 1));
        return index < all.size() ? all[index] : nullptr;
    }
    int wanted = _wtoi(id.c_str());
    for (HWND child : Children(parent)) {
        if (GetDlgCtrlID(child) == wanted) return child;
    }
    return nullptr;
}

// The edit field inside a combo box takes typed text and selection messages.
HWND EditOf(HWND control) {
    std::wstring cls = ClassOf(control);
    if (_wcsicmp(cls.c_str(), L"ComboBox") == 0) {
        HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
        if (edit) return edit;
    }
    return control;
}

std::wstring Flags(HWND hwnd) {
    return L"visible=" + std::to_wstring(IsWindowVisible(hwnd) ? 1 : 0) +
           L" enabled=" + std::to_wstring(IsWindowEnabled(hwnd) ? 1 : 0);
}

bool GiveFocus(HWND control) {
    DWORD target = GetWindowThreadProcessId(control, nullptr);
    DWORD self = GetCurrentThreadId();
    AttachThreadInput(self, target, TRUE);
    SetFocus(control);
    bool ok = GetFocus() == control;
    AttachThreadInput(self, target, FALSE);
    return ok;
}

bool PutOnClipboard(const std::wstring& text) {
    for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt) Sleep(50);
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory) {
        CloseClipboard();
        return false;
    }
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return ok;
}

UINT KeyCode(const std::wstring& name) {
    if (name == L"RETURN") return VK_RETURN;
    if (name == L"ESCAPE") return VK_ESCAPE;
    if (name == L"TAB") return VK_TAB;
    if (name == L"SPACE") return VK_SPACE;
    return static_cast<UINT>(_wtoi(name.c_str()));
}

// Presses and releases a key as the keyboard does, Shift held around it for "SHIFT+KEY".
bool SendKeyInput(const std::wstring& name) {
    const bool shift = name.rfind(L"SHIFT+", 0) == 0;
    const UINT vk = KeyCode(shift ? name.substr(6) : name);
    if (vk == 0) return false;
    std::vector<INPUT> inputs;
    auto add = [&inputs](UINT key, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = static_cast<WORD>(key);
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    if (shift) add(VK_SHIFT, false);
    add(vk, false);
    add(vk, true);
    if (shift) add(VK_SHIFT, true);
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

HWND FindMessageBox(const std::wstring& caption) {
    struct Finder {
        static BOOL CALLBACK Each(HWND hwnd, LPARAM param) {
            auto* pair = reinterpret_cast<std::pair<std::wstring, HWND>*>(param);
            if (ClassOf(hwnd) == L"#32770" && IsWindowVisible(hwnd) && (pair->first.empty() || TextOf(hwnd) == pair->first)) {
                pair->second = hwnd;
                return FALSE;
            }
            return TRUE;
        }
    };
    std::pair<std::wstring, HWND> query{caption, nullptr};
    EnumWindows(Finder::Each, reinterpret_cast<LPARAM>(&query));
    return query.second;
}

std::wstring ColorText(COLORREF c) {
    wchar_t text[16];
    swprintf(text, 16, L"%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

BOOL CALLBACK ListTopLevel(HWND hwnd, LPARAM) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    Print(Hex(hwnd) + L"\t" + ClassOf(hwnd) + L"\t" + Flags(hwnd) + L"\t" + std::to_wstring(r.left) + L"," +
          std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom) + L"\t" +
          Escape(TextOf(hwnd)));
    return TRUE;
}

void PrintRect(const RECT& r) {
    Print(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right) + L" " +
          std::to_wstring(r.bottom));
}

struct ProcessWindow {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindVisibleOfProcess(HWND hwnd, LPARAM param) {
    auto* query = reinterpret_cast<ProcessWindow*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != query->pid || !IsWindowVisible(hwnd)) return TRUE;
    query->found = hwnd;
    return FALSE;
}

// Start-up time as a user sees it: from the request to start until the window is on the screen and
// painted. A thread answers a sent message only once it waits for messages again, so the answer to
// WM_NULL comes after the paint that followed the show.
int Startup(const wchar_t* commandLine, DWORD timeoutMs) {
    std::wstring line = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return Fail(L"could not start");
    CloseHandle(pi.hThread);
    ProcessWindow query{pi.dwProcessId, nullptr};
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (EnumWindows(FindVisibleOfProcess, reinterpret_cast<LPARAM>(&query)), !query.found) {
        if (GetTickCount64() >= deadline || WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) {
            CloseHandle(pi.hProcess);
            return Fail(L"no visible window");
        }
    }
    DWORD_PTR result = 0;
    SendMessageTimeoutW(query.found, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result);
    QueryPerformanceCounter(&now);
    CloseHandle(pi.hProcess);
    const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    wchar_t text[64];
    swprintf(text, 64, L"%.1f %lu", ms, pi.dwProcessId);
    Print(text);
    return 0;
}

// The Run keys Windows starts programs from at logon, and the Startup Approved key of each.
const wchar_t kRunSubkey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
struct RunKey {
    const wchar_t* name;
    HKEY root;
    REGSAM view;
    const wchar_t* approvedSubkey;
};
const RunKey kRunKeys[] = {
    {L"user", HKEY_CURRENT_USER, 0, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run"},
    {L"machine", HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY,
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run"},
    {L"machine32", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32"},
};
const RunKey* FindRunKey(const std::wstring& name) {
    for (const RunKey& key : kRunKeys) {
        if (name == key.name) return &key;
    }
    return nullptr;
}

FILE* g_blockLog = nullptr;

LRESULT CALLBACK BlockEndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_QUERYENDSESSION || msg == WM_ENDSESSION) {
        if (g_blockLog) {
            std::fprintf(g_blockLog, msg == WM_QUERYENDSESSION ? "query\n" : "end %d\n", static_cast<int>(wParam));
            std::fflush(g_blockLog);
        }
        return msg == WM_QUERYENDSESSION ? FALSE : 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int BlockEnd(const wchar_t* logPath) {
    g_blockLog = _wfopen(logPath, L"a");
    WNDCLASSW wc{};
    wc.lpfnWndProc = BlockEndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TimedShutdown.Test.BlockEnd";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"未保存的文档", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 240,
                                  120, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return Fail(L"no window");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

LRESULT CALLBACK TopmostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A top-most window of another program over a part of the screen, as a game or a presentation shows one,
// without taking the keyboard: it lives until it is closed.
int Topmost(const wchar_t* title, int left, int top, int right, int bottom) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TopmostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
    wc.lpszClassName = L"TimedShutdown.Test.Topmost";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName, title, WS_POPUP, left, top,
                                  right - left, bottom - top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return Fail(L"no window");
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

// The byte the program locks its record on, far past the file's end.
constexpr ULONGLONG kRecordLockedByte = 1ull << 40;

int HoldRecordLock() {
    wchar_t profile[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", profile, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return Fail(L"no LOCALAPPDATA");
    const std::wstring folder = std::wstring(profile, length) + L"\\松汐定时关机";
    CreateDirectoryW(folder.c_str(), nullptr);
    HANDLE file = CreateFileW((folder + L"\\record.lock").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(L"cannot open the lock file");
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kRecordLockedByte);
    at.OffsetHigh = static_cast<DWORD>(kRecordLockedByte >> 32);
    // The program holds it for milliseconds at a time: tried again until had. A waiting lock never ends
    // under Wine, so no waiting one.
    const bool held = WaitFor(10000, [&] {
        OVERLAPPED attempt = at;
        return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &attempt) != 0;
    });
    if (!held) {
        CloseHandle(file);
        return Fail(L"the lock stayed taken for 10 s");
    }
    Print(L"held");
    char c = 0;
    DWORD got = 0;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(in, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
    }
    UnlockFileEx(file, 0, 1, 0, &at);
    CloseHandle(file);
    Print(L"released");
    return 0;
}

int Run(int argc, wchar_t** argv) {
    if (argc < 2) return Fail(L"usage: driver COMMAND ...");
    const std::wstring cmd = argv[1];
    if (cmd == L"blockend" && argc >= 3) return BlockEnd(argv[2]);
    if (cmd == L"holdlock") return HoldRecordLock();
    if (cmd == L"topmost" && argc >= 7) {
        return Topmost(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]));
    }

    if (cmd == L"windows") {
        EnumWindows(ListTopLevel, 0);
        return 0;
    }
    if (cmd == L"syscolor" && argc >= 3) {
        Print(ColorText(GetSysColor(_wtoi(argv[2]))));
        return 0;
    }
    if (cmd == L"regmessage" && argc >= 3) {
        Print(std::to_wstring(RegisterWindowMessageW(argv[2])));
        return 0;
    }
    if (cmd == L"broadcast" && argc >= 3) {
        UINT message = RegisterWindowMessageW(argv[2]);
        return PostMessageW(HWND_BROADCAST, message, 0, 0) ? 0 : Fail(L"broadcast failed");
    }
    // As Group Policy tells every window once it has applied a refresh ("Policy").
    if (cmd == L"settingchange" && argc >= 3) {
        // driver settingchange TEXT [SPI]: as the system tells every window of a changed setting.
        DWORD_PTR result = 0;
        const WPARAM action = argc >= 4 ? static_cast<WPARAM>(_wtoi(argv[3])) : 0;
        return SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, action, reinterpret_cast<LPARAM>(argv[2]),
                                   SMTO_ABORTIFHUNG, 10000, &result)
                   ? 0
                   : Fail(L"broadcast failed");
    }
    if (cmd == L"msgbox") {
        std::wstring caption = argc >= 3 ? argv[2] : L"";
        HWND box = nullptr;
        if (!WaitFor(TimeoutArg(argc, argv, 3, 5000), [&] { return (box = FindMessageBox(caption)) != nullptr; }))
            return Fail(L"no message box");
        Print(L"caption\t" + TextOf(box));
        for (HWND child : Children(box)) {
            std::wstring cls = ClassOf(child);
            int id = GetDlgCtrlID(child);
            if (_wcsicmp(cls.c_str(), L"Button") == 0) Print(L"button\t" + std::to_wstring(id) + L"\t" + TextOf(child));
            else if (_wcsicmp(cls.c_str(), L"Static") == 0 && !TextOf(child).empty()) Print(L"text\t" + Escape(TextOf(child)));
        }
        return 0;
    }
    if (cmd == L"answer" && argc >= 4) {
        HWND box = nullptr;
        // A loaded machine can take seconds to show the box: wait for it, not a guess of how long.
        if (!WaitFor(TimeoutArg(argc, argv, 4, 20000), [&] { return (box = FindMessageBox(argv[2])) != nullptr; }))
            return Fail(L"no message box");
        int id = _wtoi(argv[3]);
        HWND button = GetDlgItem(box, id);
        return PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) ? 0
                                                                                                           : Fail(L"post failed");
    }

    if (cmd == L"regvalue" && argc >= 4) {
        const std::wstring path = argv[2];
        const std::size_t slash = path.find(L'\\');
        const std::wstring rootName = path.substr(0, slash);
        HKEY root = rootName == L"HKCU" ? HKEY_CURRENT_USER : rootName == L"HKLM" ? HKEY_LOCAL_MACHINE : nullptr;
        if (!root || slash == std::wstring::npos) return Fail(L"KEY is HKCU\\... or HKLM\\...");
        std::vector<BYTE> data(65536);
        DWORD size = static_cast<DWORD>(data.size()), type = 0;
        if (RegGetValueW(root, path.substr(slash + 1).c_str(), argv[3], RRF_RT_REG_SZ, &type, data.data(), &size) !=
            ERROR_SUCCESS) {
            return 0;
        }
        Print(Escape(reinterpret_cast<const wchar_t*>(data.data())));
        return 0;
    }
    if ((cmd == L"runvalue" || cmd == L"approved") && argc >= 4) {
        const RunKey* where = FindRunKey(argv[2]);
        if (!where) return Fail(L"no such Run key: " + std::wstring(argv[2]));
        const bool approved = cmd == L"approved";
        const wchar_t* subkey = approved ? where->approvedSubkey : kRunSubkey;
        const REGSAM view = approved ? KEY_WOW64_64KEY : where->view;
        const bool reading = argc == 4;
        HKEY key = nullptr;
        // Reading asks for no more, so a key locked by lockrun still reads.
        const LSTATUS opened = reading ? RegOpenKeyExW(where->root, subkey, 0, KEY_READ | view, &key)
                                       : RegCreateKeyExW(where->root, subkey, 0, nullptr, 0, KEY_READ | KEY_WRITE | view,
                                                         nullptr, &key, nullptr);
        if (opened != ERROR_SUCCESS && !(reading && opened == ERROR_FILE_NOT_FOUND)) return Fail(L"cannot open the key");
        const wchar_t* name = argv[3];
        int rc = 0;
        if (reading) {
            std::vector<BYTE> data(4096);
            DWORD size = static_cast<DWORD>(data.size()), type = 0;
            if (!key || RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
                Print(L"absent");
            } else if (approved) {
                std::wstring hex;
                for (DWORD i = 0; i < size; ++i) {
                    wchar_t byte[4];
                    swprintf(byte, 4, i == 0 ? L"%02X" : L" %02X", data[i]);
                    hex += byte;
                }
                Print(hex);
            } else {
                std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
                Print(std::wstring(type == REG_SZ ? L"REG_SZ\t" : L"TYPE" + std::to_wstring(type) + L"\t") +
                      Escape(text.c_str()));
            }
        } else if (std::wstring(argv[4]) == L"-") {
            rc = RegDeleteValueW(key, name) == ERROR_SUCCESS ? 0 : 1;
        } else if (approved) {
            std::vector<BYTE> bytes;
            for (const wchar_t* p = argv[4]; p[0] && p[1]; p += 2) {
                const wchar_t pair[3] = {p[0], p[1], 0};
                bytes.push_back(static_cast<BYTE>(wcstoul(pair, nullptr, 16)));
            }
            rc = RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS ? 0 : 1;
        } else {
            rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[4]),
                                static_cast<DWORD>((wcslen(argv[4]) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS ? 0 : 1;
        }
        if (key) RegCloseKey(key);
        return rc;
    }
    if (cmd == L"lockrun" && argc >= 3) {
        const RunKey* where = FindRunKey(argv[2]);
        if (!where) return Fail(L"no such Run key: " + std::wstring(argv[2]));
        HKEY key = nullptr;
        if (RegCreateKeyExW(where->root, kRunSubkey, 0, nullptr, 0, WRITE_DAC | where->view, nullptr, &key, nullptr))
            return Fail(L"cannot open the key");
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
        std::vector<BYTE> aclBytes(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + (everyone ? GetLengthSid(everyone) : 0));
        PACL acl = reinterpret_cast<PACL>(aclBytes.data());
        SECURITY_DESCRIPTOR sd;
        const bool locked = everyone && InitializeAcl(acl, static_cast<DWORD>(aclBytes.size()), ACL_REVISION) &&
                            AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone) &&
                            InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
                            SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
                            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
        if (everyone) FreeSid(everyone);
        RegCloseKey(key);
        return locked ? 0 : Fail(L"access list not set");
    }
    if (cmd == L"processes" && argc >= 3) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return Fail(L"no process list");
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        int count = 0;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            if (_wcsicmp(entry.szExeFile, argv[2]) == 0) ++count;
        }
        CloseHandle(snapshot);
        Print(std::to_wstring(count));
        return 0;
    }

    if (cmd == L"workarea") {
        // The primary monitor's work area, as windows are placed in it.
        RECT r{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
        PrintRect(r);
        return 0;
    }
    if (cmd == L"spawn" && argc >= 3) {
        std::wstring line = argv[2];
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return Fail(L"could not start");
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return 0;
    }

    if (cmd == L"startup" && argc >= 3) return Startup(argv[2], TimeoutArg(argc, argv, 3, 30000));
    if (cmd == L"memory" && argc >= 3) {
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, static_cast<DWORD>(_wtoi(argv[2])));
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof(counters);
        const bool ok = process && GetProcessMemoryInfo(process, &counters, sizeof(counters));
        if (process) CloseHandle(process);
        if (!ok) return Fail(L"no such process");
        Print(std::to_wstring(counters.WorkingSetSize / 1024));
        return 0;
    }
    if (cmd == L"end" && argc >= 3) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(_wtoi(argv[2])));
        if (!process) return Fail(L"no such process");
        const bool ended = TerminateProcess(process, 0) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
        CloseHandle(process);
        return ended ? 0 : Fail(L"process did not end");
    }

    if (cmd == L"tip" && argc >= 3) {
        const std::wstring wanted = argv[2];
        HWND found = nullptr;
        std::wstring text;
        const bool shown = WaitFor(TimeoutArg(argc, argv, 3, 20000), [&] {
            found = nullptr;
            for (HWND w = GetTopWindow(nullptr); w && !found; w = GetWindow(w, GW_HWNDNEXT)) {
                if (ClassOf(w) != L"tooltips_class32" || !IsWindowVisible(w)) continue;
                text = TextOf(w);
                if (wanted == L"-" ? text.rfind(L"将于 ", 0) != 0 && !text.empty() : text == wanted) found = w;
            }
            return found != nullptr;
        });
        if (!shown) return Fail(L"no such tooltip");
        Print(Hex(found) + L"\t" + Escape(text));
        return 0;
    }

    if (argc < 3) return Fail(L"missing window");
    const std::wstring pattern = argv[2];

    if (cmd == L"until" && argc >= 5) {
        std::vector<std::wstring> wanted;
        for (std::wstring rest = argv[4];;) {
            const std::size_t bar = rest.find(L'|');
            wanted.push_back(rest.substr(0, bar));
            if (bar == std::wstring::npos) break;
            rest = rest.substr(bar + 1);
        }
        std::wstring seen;
        const bool reached = WaitFor(TimeoutArg(argc, argv, 5, 20000), [&] {
            HWND w = FindWindowByPattern(pattern);
            HWND c = w ? Control(w, argv[3]) : nullptr;
            if (!c) return false;
            seen = TextOf(c);
            for (const std::wstring& t : wanted) {
                if (Escape(seen) == t || seen == t) return true;
            }
            return false;
        });
        if (!reached) return Fail(L"the text is [" + Escape(seen) + L"]");
        Print(Escape(seen));
        return 0;
    }

    // A window is there once its thread answers: a program whose window has just been made may still
    // be filling it in, and a reading taken then is of a window half made.
    if (cmd == L"wait") {
        HWND found = nullptr;
        const DWORD limit = TimeoutArg(argc, argv, 3, 10000);
        const ULONGLONG deadline = GetTickCount64() + limit;
        if (!WaitFor(limit, [&] { return (found = FindWindowByPattern(pattern)) != nullptr; }))
            return Fail(L"no window " + pattern);
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_NORMAL, left + 1, &result) && IsWindow(found))
            return Fail(L"the window's thread did not answer: " + pattern);
        Print(Hex(found));
        return 0;
    }
    if (cmd == L"gone") {
        return WaitFor(TimeoutArg(argc, argv, 3, 10000), [&] { return FindWindowByPattern(pattern) == nullptr; })
                   ? 0
                   : Fail(L"still there: " + pattern);
    }
    if (cmd == L"visible" || cmd == L"hidden") {
        bool wantVisible = cmd == L"visible";
        return WaitFor(TimeoutArg(argc, argv, 3, 10000),
                       [&] {
                           HWND w = FindWindowByPattern(pattern);
                           return w && (IsWindowVisible(w) != FALSE) == wantVisible;
                       })
                   ? 0
                   : Fail(L"not " + cmd + L": " + pattern);
    }

    HWND window = FindWindowByPattern(pattern);
    if (!window) return Fail(L"no window " + pattern);

    if (cmd == L"state") {
        RECT r{};
        GetWindowRect(window, &r);
        Print(Flags(window) + L" iconic=" + std::to_wstring(IsIconic(window) ? 1 : 0) + L" zoomed=" +
              std::to_wstring(IsZoomed(window) ? 1 : 0) + L" foreground=" +
              std::to_wstring(GetForegroundWindow() == window ? 1 : 0) + L" topmost=" +
              std::to_wstring((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0));
        PrintRect(r);
        return 0;
    }
    // Whether the window is above the other one (a window of the pattern in argv[3]) in the z-order.
    if (cmd == L"above" && argc >= 4) {
        HWND other = FindWindowByPattern(argv[3]);
        if (!other) return Fail(L"no window " + std::wstring(argv[3]));
        for (HWND w = GetWindow(other, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
            if (w == window) return 0;
        }
        return Fail(L"below " + std::wstring(argv[3]));
    }
    if (cmd == L"controls") {
        for (HWND child : Children(window)) {
            Print(std::to_wstring(GetDlgCtrlID(child)) + L"\t" + ClassOf(child) + L"\t" + Flags(child) + L"\t" +
                  Escape(TextOf(child)));
        }
        return 0;
    }
    if (cmd == L"accnames") {
        // As a screen reader walks the window: each child's accessible role and name.
        for (HWND child : Children(window)) Print(std::to_wstring(GetDlgCtrlID(child)) + L"\t" + AccessibleText(child));
        return 0;
    }
    if (cmd == L"accname") {
        // The window itself, as a screen reader hears it appear.
        Print(AccessibleText(window));
        return 0;
    }
    if (cmd == L"guiresources") {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (!process) return Fail(L"cannot open the process");
        SetLastError(ERROR_SUCCESS);
        const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
        // Wine does not count them: 0 with this error is "unknown", not "none".
        const bool counted = gdi != 0 || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
        Print(counted ? L"gdi=" + std::to_wstring(gdi) + L" user=" + std::to_wstring(GetGuiResources(process, GR_USEROBJECTS))
                      : L"not counted by this system");
        CloseHandle(process);
        return 0;
    }
    // A change of nothing is refused for an icon the taskbar does not hold: the icon is there.
    if (cmd == L"icon") {
        NOTIFYICONDATAW data{};
        data.cbSize = NOTIFYICONDATAW_V1_SIZE;
        data.hWnd = window;
        data.uID = 0;
        return WaitFor(TimeoutArg(argc, argv, 3, 10000), [&] { return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE; })
                   ? 0
                   : Fail(L"no notification icon");
    }
    if (cmd == L"traydelete") {
        NOTIFYICONDATAW data{};
        data.cbSize = NOTIFYICONDATAW_V1_SIZE;
        data.hWnd = window;
        data.uID = 0;
        return Shell_NotifyIconW(NIM_DELETE, &data) ? 0 : Fail(L"no icon to delete");
    }
    if (cmd == L"post" && argc >= 6) {
        auto number = [](const wchar_t* text) { return wcstoull(text, nullptr, 0); };
        return PostMessageW(window, static_cast<UINT>(number(argv[3])), static_cast<WPARAM>(number(argv[4])),
                            static_cast<LPARAM>(number(argv[5])))
                   ? 0
                   : Fail(L"post failed");
    }
    if (cmd == L"close") return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : Fail(L"post failed");
    if (cmd == L"minimize") return PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? 0 : Fail(L"post failed");
    if (cmd == L"restore") return PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : Fail(L"post failed");
    if (cmd == L"foreground") return SetForegroundWindow(window) ? 0 : Fail(L"not foreground");
    if (cmd == L"input") {
        // Keyboard input goes to the foreground window's thread, as the user's keys do.
        if (GetForegroundWindow() != window) SetForegroundWindow(window);
        if (!WaitFor(5000, [&] { return GetForegroundWindow() == window; })) return Fail(L"not foreground");
        for (int i = 3; i < argc; ++i) {
            if (!SendKeyInput(argv[i])) return Fail(std::wstring(L"cannot send ") + argv[i]);
            // Keys a moment apart, as typed; a scenario waits for their effect, not for this.
            Sleep(100);
        }
        return 0;
    }
    if (cmd == L"client") {
        RECT r{};
        GetClientRect(window, &r);
        Print(std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top));
        return 0;
    }
    if (cmd == L"focused") {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus)
            return Fail(L"no focus");
        HWND focus = info.hwndFocus;
        // The edit field inside a combo box stands for the box.
        HWND parent = GetParent(focus);
        if (parent && parent != window && _wcsicmp(ClassOf(parent).c_str(), L"ComboBox") == 0) focus = parent;
        Print(std::to_wstring(GetDlgCtrlID(focus)) + L"\t" + ClassOf(focus));
        return 0;
    }
    if (cmd == L"fill") {
        for (int i = 3; i < argc; ++i) {
            std::wstring pair = argv[i];
            std::size_t eq = pair.find(L'=');
            if (eq == std::wstring::npos) return Fail(L"fill wants ID=TEXT: " + pair);
            HWND field = Control(window, pair.substr(0, eq));
            if (!field) return Fail(L"no control " + pair.substr(0, eq));
            std::wstring text = pair.substr(eq + 1);
            HWND edit = EditOf(field);
            SendMessageW(edit, EM_SETSEL, 0, -1);
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        }
        return 0;
    }
    if (cmd == L"move" && argc >= 5) {
        return SetWindowPos(window, nullptr, _wtoi(argv[3]), _wtoi(argv[4]), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : Fail(L"not moved");
    }
    if (cmd == L"clientpixel" && argc >= 5) {
        POINT p{_wtoi(argv[3]), _wtoi(argv[4])};
        ClientToScreen(window, &p);
        HDC screen = GetDC(nullptr);
        COLORREF c = GetPixel(screen, p.x, p.y);
        ReleaseDC(nullptr, screen);
        Print(ColorText(c));
        return 0;
    }
    if (cmd == L"rect" && argc == 3) {
        RECT r{};
        GetWindowRect(window, &r);
        PrintRect(r);
        return 0;
    }

    if (argc < 4) return Fail(L"missing control");
    HWND control = Control(window, argv[3]);
    if (!control) return Fail(L"no control " + std::wstring(argv[3]));

    if (cmd == L"rect") {
        RECT r{};
        GetWindowRect(control, &r);
        PrintRect(r);
        return 0;
    }
    if (cmd == L"text") {
        Print(Escape(TextOf(control)));
        return 0;
    }
    if (cmd == L"lines" || cmd == L"items") {
        bool list = cmd == L"lines";
        LRESULT count = SendMessageW(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            LRESULT length = SendMessageW(control, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0);
            std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 2);
            SendMessageW(control, list ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
            Print(Escape(buffer.data()));
        }
        return 0;
    }
    if (cmd == L"cursel") {
        if (argc >= 5) SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(_wtoi(argv[4])), 0);
        Print(std::to_wstring(SendMessageW(control, LB_GETCURSEL, 0, 0)));
        return 0;
    }
    if (cmd == L"hextent") {
        RECT client{};
        GetClientRect(control, &client);
        const bool bar = (GetWindowLongW(control, GWL_STYLE) & WS_HSCROLL) != 0;
        Print(std::to_wstring(SendMessageW(control, LB_GETHORIZONTALEXTENT, 0, 0)) + L" " +
              std::to_wstring(client.right) + L" " + (bar ? L"1" : L"0"));
        return 0;
    }
    if (cmd == L"lineend" && argc >= 5) {
        const int index = _wtoi(argv[4]);
        SendMessageW(control, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        SendMessageW(control, WM_HSCROLL, SB_RIGHT, 0);
        InvalidateRect(control, nullptr, TRUE);
        // Painted once the list's thread has nothing else to do.
        Sleep(500);
        SendMessageW(control, WM_NULL, 0, 0);
        RECT item{}, client{};
        GetClientRect(control, &client);
        if (SendMessageW(control, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
            return Fail(L"no such line");
        POINT origin{0, item.top};
        ClientToScreen(control, &origin);
        const int width = client.right, height = item.bottom - item.top;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ old = SelectObject(memory, picture);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        const COLORREF background = GetSysColor(COLOR_WINDOW);
        auto differs = [](BYTE a, BYTE b) { return (a > b ? a - b : b - a) > 48; };
        int end = 0;
        for (int x = width - 1; x >= 0 && end == 0; --x) {
            for (int y = 0; y < height; ++y) {
                const COLORREF c = GetPixel(memory, x, y);
                if (differs(GetRValue(c), GetRValue(background)) || differs(GetGValue(c), GetGValue(background)) ||
                    differs(GetBValue(c), GetBValue(background))) {
                    end = x + 1;
                    break;
                }
            }
        }
        SelectObject(memory, old);
        DeleteObject(picture);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        Print(std::to_wstring(width) + L" " + std::to_wstring(end));
        return 0;
    }
    if (cmd == L"checked") {
        Print(std::to_wstring(SendMessageW(control, BM_GETCHECK, 0, 0)));
        return 0;
    }
    if (cmd == L"click") return PostMessageW(control, BM_CLICK, 0, 0) ? 0 : Fail(L"post failed");
    if (cmd == L"press") {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_NORMAL, 20000, &result) ? 0 : Fail(L"click not handled");
    }
    if (cmd == L"check" && argc >= 5) {
        LRESULT wanted = _wtoi(argv[4]);
        if (SendMessageW(control, BM_GETCHECK, 0, 0) != wanted) SendMessageW(control, BM_CLICK, 0, 0);
        return SendMessageW(control, BM_GETCHECK, 0, 0) == wanted ? 0 : Fail(L"check box did not change");
    }
    if (cmd == L"pixel") {
        RECT r{};
        GetWindowRect(control, &r);
        HDC screen = GetDC(nullptr);
        COLORREF c = GetPixel(screen, r.right - 5, (r.top + r.bottom) / 2);
        ReleaseDC(nullptr, screen);
        Print(ColorText(c));
        return 0;
    }
    if (cmd == L"focus") return GiveFocus(control) ? 0 : Fail(L"focus refused");
    if (cmd == L"settext" && argc >= 5) {
        SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
        return 0;
    }
    if (cmd == L"type" && argc >= 5) {
        HWND edit = EditOf(control);
        for (const wchar_t* c = argv[4]; *c; ++c) PostMessageW(edit, WM_CHAR, *c, 1);
        // Posted characters are handled in order; a sent message after them returns once they are.
        SendMessageW(edit, WM_NULL, 0, 0);
        Sleep(100);
        return 0;
    }
    if (cmd == L"select" && argc >= 6) {
        SendMessageW(EditOf(control), EM_SETSEL, static_cast<WPARAM>(_wtoi(argv[4])), static_cast<LPARAM>(_wtoi(argv[5])));
        return 0;
    }
    if (cmd == L"caret") {
        DWORD start = 0, end = 0;
        SendMessageW(EditOf(control), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        Print(std::to_wstring(start) + L" " + std::to_wstring(end));
        return 0;
    }
    if (cmd == L"paste" && argc >= 5) {
        if (!PutOnClipboard(argv[4])) return Fail(L"clipboard refused");
        SendMessageW(EditOf(control), WM_PASTE, 0, 0);
        return 0;
    }
    if (cmd == L"key" && argc >= 5) {
        UINT vk = KeyCode(argv[4]);
        UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
        PostMessageW(control, WM_KEYDOWN, vk, 1 | (scan << 16));
        if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) PostMessageW(control, WM_CHAR, vk == VK_TAB ? L'\t' : vk == VK_RETURN ? L'\r' : 0x1B, 1 | (scan << 16));
        PostMessageW(control, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
        return 0;
    }
    return Fail(L"unknown command " + cmd);
}

// One driver for a whole scenario: commands come a line each on standard input, their arguments
// separated by 0x1F (a line end inside one written 0x1E), and after each command's output comes a line
// 0x01 and its status. Starting a Wine process costs some 0.15 s of a core, and a scenario asks hundreds
// of questions.
int Serve() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (ReadFile(in, &c, 1, &got, nullptr) && got == 1) {
        if (c != '\n') {
            line += c == '\x1e' ? '\n' : c;
            continue;
        }
        std::vector<std::wstring> args{L"driver"};
        std::size_t from = 0;
        for (;;) {
            const std::size_t to = line.find('\x1f', from);
            const std::string arg = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
            std::wstring wide(static_cast<std::size_t>(
                                  MultiByteToWideChar(CP_UTF8, 0, arg.data(), static_cast<int>(arg.size()), nullptr, 0)),
                              L'\0');
            if (!wide.empty()) {
                MultiByteToWideChar(CP_UTF8, 0, arg.data(), static_cast<int>(arg.size()), &wide[0],
                                    static_cast<int>(wide.size()));
            }
            args.push_back(wide);
            if (to == std::string::npos) break;
            from = to + 1;
        }
        line.clear();
        std::vector<wchar_t*> argv;
        for (std::wstring& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const int status = Run(static_cast<int>(args.size()), argv.data());
        Print(L"\x01" + std::to_wstring(status));
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"serve") return Serve();
    return Run(argc, argv);
}
