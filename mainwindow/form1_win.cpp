#include "mainwindow/form1_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "common/accessible_win.h"
#include "common/window_proc_win.h"
#include "common/dpi_win.h"
#include "common/fonts_win.h"
#include "common/message_filter_win.h"
#include "common/module_path_win.h"
#include "common/wide_win.h"
#include "mainwindow/background.h"
#include "mainwindow/form1_ids.h"
#include "mainwindow/running_copy_win.h"
#include "power/uptime_win.h"
#include "schedule/minutes_from_now_win.h"
#include "schedule/listlines.h"
#include "schedule/notice.h"
#include "schedule/tick.h"
#include "registry/logon_win.h"
#include "registry/policy_win.h"
#include "registry/request_record_win.h"
#include "resources/resource.h"
#include "store/settings_file.h"
#include "tray/tray_win.h"

namespace ts {

namespace {

constexpr wchar_t kCaption[] = L"鹭岩定时关机 1.0  www.luyan-soft.cn";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_APPWINDOW;
constexpr int kClientWidthTwips = 6480;
// The sleep group below the other two, which stay where they always were; the logon box below it.
constexpr int kClientHeightTwips = 5655 + 2160;
constexpr COLORREF kClockColor = RGB(0, 0, 255);
// Posted to tick once the message that asked for it is done (a save, a cancel, the window shown).
constexpr UINT kTickSoonMessage = WM_APP + 1;
// Posted by the thread that asked for a sleep once the call returned: wParam 1 when it was made.
constexpr UINT kSuspendDoneMessage = WM_APP + 2;
// The record's keeper has news.
constexpr UINT kRecordNewsMessage = WM_APP + 3;
// Until the keeper's first news, ticks decide nothing for this long: a request cancelled or made by
// another copy is not announced again for a moment. Past it they go on, holding a user's request due.
constexpr std::uint64_t kFirstRecordWaitMs = 3000;
constexpr COLORREF kStatusColor = RGB(192, 0, 0);
constexpr std::int32_t kClockIntervalMs = 1000;
// How late a hidden window's tick may come, so the system can wake for it together with others; a
// request still goes out within a second of its minute's start.
constexpr std::uint32_t kHiddenToleranceMs = 250;
// Unticking left an all-users entry that the user may not delete.
constexpr wchar_t kAllUsersEntryRemains[] =
    L"本机所有用户共用的开机启动项仍然存在，只有管理员才能删除它，所以“开机自动运行”仍然勾选。\n\n"
    L"请先退出本程序，再右键点 TimedShutdown.exe，选“以管理员身份运行”，然后取消勾选“开机自动运行”。";

// Places in twips within the client area. The buttons sit inside their frames but are children
// of the window, so their clicks reach the window procedure.
struct Placement {
    int id;
    int left, top, width, height;
};
constexpr Placement kLayout[] = {
    {kIdLabel1, 1200, 180, 2295, 495},          {kIdLabel2, 4200, 180, 1815, 495},
    {kIdFrame1, 360, 960, 5775, 1935},          {kIdCommand1, 360 + 4800, 960 + 170, 855, 375},
    {kIdList1, 480, 1560, 5535, 1230},          {kIdFrame2, 360, 3120, 5775, 1935},
    {kIdCommand2, 360 + 4800, 3120 + 170, 855, 375}, {kIdList2, 480, 3720, 5535, 1230},
    {kIdFrame3, 360, 5280, 5775, 1935},          {kIdCommand3, 360 + 4800, 5280 + 170, 855, 375},
    {kIdList3, 480, 5880, 5535, 1230},
    {kIdCheck1, 360, 5160 + 2160, 1575, 255},   {kIdStatus, 2040, 5175 + 2160, 4095, 255},
};

// Each action's frame, 设置… and list, in kPowerActionsInOrder.
struct GroupIds {
    int frame, command, list;
};
constexpr GroupIds kGroupIds[kPowerActions] = {
    {kIdFrame1, kIdCommand1, kIdList1}, {kIdFrame2, kIdCommand2, kIdList2}, {kIdFrame3, kIdCommand3, kIdList3}};

RECT ToPixels(const Placement& p, UINT dpi) {
    RECT r;
    r.left = TwipsToPixels(p.left, dpi);
    r.top = TwipsToPixels(p.top, dpi);
    r.right = r.left + TwipsToPixels(p.width, dpi);
    r.bottom = r.top + TwipsToPixels(p.height, dpi);
    return r;
}

constexpr LONG kListTextInsetPx = 2;

// A line longer than the list can be scrolled to its end: the list's horizontal extent is its longest
// line in the list's own font. Measured again whenever the lines or the font change.
void FitListExtent(HWND list) {
    HDC dc = GetDC(list);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring line(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        const LRESULT length = SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
        SIZE size{};
        if (length > 0 && GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(length), &size) && size.cx > widest)
            widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // The list draws its lines a pixel or so in from its edge: two pixels leave room for that and no
    // more, or a line that just fits (480 minutes after start) would get a scroll bar, the list a line less.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, widest > 0 ? static_cast<WPARAM>(widest + kListTextInsetPx) : 0, 0);
}

void SetListLines(HWND list, const std::vector<std::string>& lines) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(line).c_str()));
    }
    FitListExtent(list);
}

constexpr wchar_t kHeldByPolicyText[] =
    L"管理员设置了不能取消的定时，本程序需要一直运行，所以不能从这里退出。\n\n窗口将隐藏到通知区域的图标里，点击图标可以再打开它。";

// The kinds whose requests the user may not cancel or put off: a policy's, where it says so.
unsigned LockedKinds(const EffectiveSchedules& e) {
    if (e.userMayCancel) return 0;
    unsigned kinds = 0;
    for (int k = 0; k < kScheduleKinds; ++k) {
        if (e.byPolicy[k]) kinds |= KindBit(static_cast<ScheduleKind>(k));
    }
    return kinds;
}

LocalDateTime ToLocal(const SYSTEMTIME& t) {
    return LocalDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

LocalDateTime LocalNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return ToLocal(t);
}

// A high-contrast theme is on: the user chose colours to read by.
bool HighContrast() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace

Form1::Form1(HINSTANCE instance) : instance_(instance) {}

Form1::~Form1() {
    if (hwnd_) DestroyWindow(hwnd_);
}

bool Form1::Create(bool startHidden) {
    iconLarge_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 0, 0,
                                               LR_DEFAULTSIZE | LR_SHARED));
    iconSmall_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                               LR_SHARED));
    if (!RegisterClassFor<Form1>(instance_, kForm1ClassName, nullptr, iconLarge_, iconSmall_)) return false;

    secondStartMessage_ = SecondStartMessage();
    reloadMessage_ = ReloadMessage();
    // Created at the primary monitor's DPI; WM_DPICHANGED corrects it if it lands elsewhere.
    UINT dpi = DpiForWindow(nullptr);
    const FittedWindow fitted = FitWindow(kClientWidthTwips, kClientHeightTwips, kStyle, kExStyle, dpi, nullptr);
    const RECT& r = fitted.rect;
    layoutDpi_ = fitted.layoutDpi;
    // A hidden start creates the window already minimized, so the icon restores it in its normal place.
    DWORD style = kStyle | (startHidden ? WS_MINIMIZE : 0);
    hwnd_ = CreateWindowExW(kExStyle, kForm1ClassName, kCaption, style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, instance_, this);
    if (!hwnd_) return false;
    // Tab, Shift+Tab, Space and Enter work here as in the dialogs.
    AddKeyboardNavigation(hwnd_);
    // A copy started without elevation must reach an elevated one.
    AllowMessageFromAnyProcess(hwnd_, secondStartMessage_);
    AllowMessageFromAnyProcess(hwnd_, reloadMessage_);

    // Start-up sequence; the order matters (the logon entry is looked at before the schedules load, and
    // requests cancelled or made before a start of the program, by any copy, stay so from its first tick).
    LoadRunAtLogonState();
    ShiJian();
    FillScheduleLists(LocalNow());
    startTickMs_ = GetTickCount64();
    keeper_.Start(hwnd_, kRecordNewsMessage);
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer1.SetInterval(kClockIntervalMs);
    Timer1.SetEnabled(true);
    AddTrayIcon(hwnd_, iconSmall_, &LastState);
    UpdateTip(ClocksNow());

    if (!startHidden) {
        ShowWindow(hwnd_, SW_SHOWNORMAL);
        UpdateWindow(hwnd_);
    }
    started_ = true;
    return true;
}

LRESULT Form1::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == secondStartMessage_ && msg != 0) {
        OnSecondStart();
        return 0;
    }
    if (msg == reloadMessage_ && msg != 0) {
        // A one-off was set from the command line: the file again, as after a save, and no window. A copy
        // still starting reads it once its start-up is done.
        if (started_) {
            ReloadSchedules();
        } else {
            PostMessageW(hwnd_, reloadMessage_, 0, 0);
        }
        return 0;
    }
    switch (msg) {
    case WM_CREATE:
        keyboard_ = DialogKeyboard();
        CreateControls();
        return 0;
    case WM_ACTIVATE:
        keyboard_.OnActivate(hwnd_, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        keyboard_.RestoreFocus(hwnd_);
        return 0;
    case DM_GETDEFID:
        // Enter presses a focused 设置…; there is no default button otherwise.
        return DialogKeyboard::DefaultButtonId(hwnd_, 0);
    case WM_SIZE:
        OnSize(wParam);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case kTrayCallbackMessage:
        // Clicks that restore the window were answered by the tray's own procedure.
        OnTrayCallback(lParam);
        return 0;
    case kTickSoonMessage:
        if (started_) Timer1_Timer();
        return 0;
    case kSuspendDoneMessage:
        OnSuspendDone(wParam != 0);
        return 0;
    case kRecordNewsMessage:
        if (started_) OnRecordNews();
        else PostMessageW(hwnd_, kRecordNewsMessage, 0, 0);
        return 0;
    case WM_SHOWWINDOW:
        if (wParam && aimed_) TickSoon();
        // Task Manager may have turned the logon entry off or on while the window was away.
        if (wParam && started_) LoadRunAtLogonState();
        break;
    case WM_TIMECHANGE:
        // The user or the time service set the clock: the next minute is somewhere else now.
        TickSoon();
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETHIGHCONTRAST) {
            RebuildBackground();
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        OnSettingChange(reinterpret_cast<const wchar_t*>(lParam));
        return 0;
    case WM_SYSCOLORCHANGE:
        RebuildBackground();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case WM_POWERBROADCAST:
        OnPowerBroadcast(wParam);
        return TRUE;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            // The session ends: with it the program, its icon first.
            Timer1.SetEnabled(false);
            RemoveTrayIcon();
            ExitProcess(0);
        }
        // Another program or the user refused it.
        if (scheduler_.State() == RequestState::Requested) RequestUnfinished(RequestOutcome::Refused);
        return 0;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, backgroundBrush_.get());
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_DPICHANGED: {
        const FittedWindow fitted = FitWindow(kClientWidthTwips, kClientHeightTwips, kStyle, kExStyle, HIWORD(wParam), hwnd_);
        layoutDpi_ = fitted.layoutDpi;
        ApplyDpi(layoutDpi_);
        MoveToRect(hwnd_, fitted.rect);
        return 0;
    }
    case WM_DESTROY:
        RemoveKeyboardNavigation(hwnd_);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void Form1::CreateControls() {
    auto make = [this](const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    };
    label1_ = make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdLabel1);
    label2_ = make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdLabel2);
    for (int a = 0; a < kPowerActions; ++a) {
        ActionGroup& g = groups_[a];
        const std::wstring caption = L"定时" + Widen(Info(kPowerActionsInOrder[a]).verb);
        g.frame = make(L"BUTTON", caption.c_str(), BS_GROUPBOX, kGroupIds[a].frame);
        g.command = make(L"BUTTON", L"设置…", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kGroupIds[a].command);
        g.list = make(L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                      kGroupIds[a].list, WS_EX_CLIENTEDGE);
        // Buttons captioned alike and lists without a label: a screen reader hears which action each
        // belongs to.
        SetAccessibleName(g.command, caption + L" 设置…");
        SetAccessibleName(g.list, caption + L"列表");
    }
    check1_ = make(L"BUTTON", L"开机自动运行", BS_CHECKBOX | WS_TABSTOP | WS_GROUP, kIdCheck1);
    status_ = make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdStatus);
    ShowWindow(status_, SW_HIDE);
    // The frames lie under the lists and buttons they surround.
    for (const ActionGroup& g : groups_) {
        SetWindowPos(g.frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ApplyDpi(layoutDpi_);
}

void Form1::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    UniqueFont clockFont = CreateHeitiFont(2175, dpi);
    UniqueFont buttonFont = CreateHeitiFont(1050, dpi);
    UniqueFont listFont = CreateListFont(1200, dpi);
    UniqueFont uiFont = CreateDefaultUiFont(dpi);
    for (const Placement& p : kLayout) {
        HWND control = GetDlgItem(hwnd_, p.id);
        RECT r = ToPixels(p, dpi);
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    auto setFont = [](HWND control, const UniqueFont& font) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    };
    setFont(label1_, clockFont);
    setFont(label2_, clockFont);
    for (const ActionGroup& g : groups_) {
        setFont(g.command, buttonFont);
        setFont(g.list, listFont);
        FitListExtent(g.list);
        setFont(g.frame, uiFont);
    }
    setFont(check1_, uiFont);
    setFont(status_, uiFont);
    // Only now that no control holds the old fonts may they go.
    clockFont_ = std::move(clockFont);
    buttonFont_ = std::move(buttonFont);
    listFont_ = std::move(listFont);
    uiFont_ = std::move(uiFont);
    RebuildBackground();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Form1::RebuildBackground() {
    // With a high-contrast theme the user chose colours to read by: no picture behind the text.
    highContrast_ = HighContrast();
    if (highContrast_) {
        backgroundBrush_.reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        return;
    }
    const int width = TwipsToPixels(kClientWidthTwips, dpi_);
    const int height = TwipsToPixels(kClientHeightTwips, dpi_);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as the picture is painted
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture || !bits) {
        backgroundBrush_.reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        return;
    }
    PaintBackground(static_cast<std::uint32_t*>(bits), width, height, static_cast<int>(dpi_));
    // The brush keeps a copy of the picture, so the picture itself goes at once.
    backgroundBrush_.reset(CreatePatternBrush(picture.get()));
}

HBRUSH Form1::OnCtlColor(HDC dc, HWND control) {
    for (const ActionGroup& g : groups_) {
        if (control == g.list) return nullptr;
    }
    // Labels, frames and the check box show the window's picture behind them: align the pattern
    // brush with the control's place in the client area.
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    SetBrushOrgEx(dc, -r.left, -r.top, nullptr);
    SetBkMode(dc, TRANSPARENT);
    if (highContrast_) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        return backgroundBrush_.get();
    }
    if (control == label1_ || control == label2_) SetTextColor(dc, kClockColor);
    if (control == status_) SetTextColor(dc, kStatusColor);
    return backgroundBrush_.get();
}

void Form1::ShiJian() {
    const std::string path = SettingsFilePath(ExecutableDirectory());
    const SettingsSnapshot file(path);
    KeyReader read = [&file](const std::string& section, const std::string& key) { return file.Get(section, key); };
    // The file's schedules, with an administrator's in place of the kinds a policy names.
    std::array<ActionSchedules, kPowerActions> actions;
    for (int a = 0; a < kPowerActions; ++a) {
        const PowerAction action = kPowerActionsInOrder[a];
        const EffectiveSchedules e = MergePolicy(action, ReadActionPolicy(action), read);
        *schedules_[a] = e.set;
        std::copy(std::begin(e.invalid), std::end(e.invalid), std::begin(invalidByPolicy_[a]));
        actions[a] = ActionSchedules{e.set, LockedKinds(e), e.modeByPolicy};
    }
    // A put-off whose schedule is gone goes with it, in the record too.
    if (scheduler_.SetSchedules(actions) && started_) SubmitRecord();
}

void Form1::ScheduleSaved(PowerAction) {
    // The whole file again, hand edits of the other sections too: every list shows what will fire.
    ReloadSchedules();
}

void Form1::ReloadSchedules() {
    ShiJian();
    FillScheduleLists(LocalNow());
    TickSoon();
}

void Form1::FillScheduleLists(const LocalDateTime& now) {
    listMinute_ = MinuteIndex(now);
    auto fill = [](HWND list, std::vector<std::string>& shown, std::vector<std::string> lines) {
        if (lines == shown) return;
        SetListLines(list, lines);
        shown = std::move(lines);
    };
    for (int a = 0; a < kPowerActions; ++a) {
        fill(groups_[a].list, groups_[a].lines,
             ScheduleListLines(*schedules_[a], kPowerActionsInOrder[a], now, invalidByPolicy_[a]));
    }
}

void Form1::RefreshListMarks(const LocalDateTime& now) {
    // A mark changes only where a minute begins (midnight is one), hidden or not.
    if (MinuteIndex(now) != listMinute_) FillScheduleLists(now);
}

void Form1::OnSize(WPARAM kind) {
    if (kind == SIZE_MINIMIZED) {
        // Minimized, the window leaves the taskbar; the notification icon brings it back.
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    LastState = kind == SIZE_MAXIMIZED ? 2 : 0;
    // Back from the icon: the clock runs every second again, starting with the right time.
    if (aimed_) TickSoon();
    // Wine sends no WM_SHOWWINDOW for a restore from minimized (the window's state changes with it).
    if (started_) LoadRunAtLogonState();
    // Back from the icon: the activation may have come while the window was still minimized.
    if (GetActiveWindow() == hwnd_) keyboard_.RestoreFocus(hwnd_);
}

void Form1::OnClose() {
    // An administrator's schedule that may not be cancelled is not ended from the program's own windows:
    // the window goes behind its icon instead. Logoff and shutdown still end the program.
    if (scheduler_.HeldByPolicy(ClocksNow())) {
        // Not a question: titled with the program's name, as its other messages are.
        MessageBoxW(hwnd_, kHeldByPolicyText, Widen(kProductName).c_str(), MB_OK | MB_ICONINFORMATION);
        ShowWindow(hwnd_, SW_MINIMIZE);
        return;
    }
    int answer = MessageBoxW(hwnd_, L"确定要退出本程序吗?", L"是否退出?", MB_OKCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    // A policy may have come while the question was open (its reload runs in the box's own loop): the
    // answer was given to a question that no longer holds, so it is asked again.
    if (scheduler_.HeldByPolicy(ClocksNow())) {
        OnClose();
        return;
    }
    Timer1.SetEnabled(false);
    RemoveTrayIcon();
    for (SettingsDialog* dialog : dialogs_) dialog->Destroy();
    DestroyWindow(hwnd_);
}

void Form1::OnCommand(int id, int code) {
    if (code != BN_CLICKED) return;
    for (int a = 0; a < kPowerActions; ++a) {
        if (id == kGroupIds[a].command) dialogs_[a]->Show();
    }
    if (id == kIdCheck1) {
        // A plain check box: the state changes here, and goes back if the registry refuses it.
        SendMessageW(check1_, BM_SETCHECK, SendMessageW(check1_, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED
                                                                                                    : BST_CHECKED, 0);
        Check1_Click();
    }
}

void Form1::OnTrayCallback(LPARAM event) {
    // A click on the notice or on the icon while a request is announced: its countdown in front, with the
    // keyboard on its first button, also after 照常. (The tray's procedure has already brought the main
    // window back.)
    if (event != NIN_BALLOONUSERCLICK && event != WM_LBUTTONUP && event != WM_RBUTTONUP) return;
    scheduler_.BringBack();
    UpdateCountdown(ClocksNow());
    countdown_.Raise();
}

void Form1::OnSecondStart() {
    // A window that is already shown hears of no showing: the box is read again here too.
    LoadRunAtLogonState();
    // Hidden, minimized or behind other windows: back in front as a click on the icon brings it.
    ShowInLastState(hwnd_, LastState);
}

void Form1::OnSettingChange(const wchar_t* area) {
    // Group Policy says "Policy" once it has applied a refresh: the administrator's schedules may have
    // changed, and take effect now, without a restart of the program.
    if (!area || lstrcmpiW(area, L"Policy") != 0) return;
    ReloadSchedules();
}

void Form1::OnPowerBroadcast(WPARAM event) {
    // Sent on every wake; PBT_APMRESUMESUSPEND follows only once a user touches the keyboard or mouse,
    // which may be long after an unattended wake, and would start the count a second time.
    if (event != PBT_APMRESUMEAUTOMATIC) return;
    // Awake again: the notice up before the sleep was seen by nobody, the running time starts anew, and
    // the timer slept through whatever it was aimed at.
    resumeTickMs_ = GetTickCount64();
    scheduler_.Woke();
    UpdateCountdown(ClocksNow());
    TickSoon();
}

void Form1::CountdownChosen(CountdownChoice choice, const Request& shown) {
    const Clocks clocks = ClocksNow();
    bool done = false;
    switch (choice) {
    case CountdownChoice::GoAhead:
        scheduler_.SetAside(shown);
        break;
    case CountdownChoice::PutOff:
        done = scheduler_.PutOff(shown, clocks);
        break;
    case CountdownChoice::Cancel:
        done = scheduler_.Cancel(shown, clocks);
        break;
    }
    UpdateCountdown(clocks);
    if (done) SubmitRecord();
    // Another request due in the same minute is announced at once; a refused one shows again.
    TickSoon();
}

std::uint32_t Form1::SubmitRecord() {
    RecordTexts mine;
    for (int a = 0; a < kPowerActions; ++a) mine[a] = RecordText(scheduler_.Record(kPowerActionsInOrder[a]), ReadKernelStartMs());
    if (recordTold_ && mine == keptTexts_) return 0;
    return keeper_.Submit(mine, keptTexts_);
}

void Form1::OnRecordNews() {
    const RecordKeeper::News news = keeper_.Take();
    const Clocks clocks = ClocksNow();
    recordTold_ = true;
    recordCurrent_ = news.current;
    const bool recording = scheduler_.State() == RequestState::Recording;
    const Request pending = scheduler_.Announced();
    // Our made minute is not in the record yet: what is there for it came from another copy.
    const bool oursNotWritten = recording && (waitingTicket_ == 0 || news.written < waitingTicket_);
    bool coveredElsewhere = false;
    for (int a = 0; a < kPowerActions; ++a) {
        if (!news.kept[a]) continue;
        const PowerAction action = kPowerActionsInOrder[a];
        keptTexts_[a] = *news.kept[a];
        const ActionRecord kept = ParseKept(keptTexts_[a], clocks);
        if (oursNotWritten && pending.action == action &&
            (HasMinute(kept.cancelled, pending.minute) || HasMinute(kept.made, pending.minute))) {
            coveredElsewhere = true;
        }
        scheduler_.Merge(action, kept, clocks);
    }
    if (recording && coveredElsewhere) {
        // Another copy cancelled or made it and wrote first: its word stands, not asked for here.
        waitingTicket_ = 0;
        scheduler_.NotAsked();
    } else if (recording && waitingTicket_ != 0 && news.written >= waitingTicket_) {
        waitingTicket_ = 0;
        AskWhenRecorded(clocks);
    } else if (recording && waitingTicket_ != 0 && news.failed >= waitingTicket_) {
        waitingTicket_ = 0;
        if (news.lockHeld) {
            // Someone else holds the lock: the request waits at 0, saying why, and is written once the
            // keeper has the lock again.
            scheduler_.RecordHeld();
        } else {
            // The registry refused it: asked for, a Windows back inside the minute or another copy would
            // make it again. It ends unasked, and the window says why.
            scheduler_.Ended(RequestOutcome::NotRecorded, clocks);
        }
    }
    // While another holds the lock the keeper tries by itself; a submission would only wait behind it.
    if (!news.lockHeld) {
        const std::uint32_t ticket = SubmitRecord();
        if (scheduler_.State() == RequestState::Recording) {
            if (ticket != 0) {
                waitingTicket_ = ticket;
            } else if (waitingTicket_ == 0) {
                AskWhenRecorded(clocks);  // the record already says what this copy holds
            }
        }
    }
    UpdateCountdown(clocks);
    TickSoon();
}

void Form1::AskWhenRecorded(const Clocks& clocks) {
    if (const std::optional<Request> request = scheduler_.Recorded(clocks)) RequestPower(*request);
}

void Form1::TickSoon() {
    tipMinute_ = -1;
    PostMessageW(hwnd_, kTickSoonMessage, 0, 0);
}

void Form1::LoadRunAtLogonState() {
    // Only read: an all-users entry made by an earlier version or an administrator is honoured as it is.
    const bool starts = StartsAtLogon(ReadLogonEntries());
    SendMessageW(check1_, BM_SETCHECK, starts ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Form1::Check1_Click() {
    const bool wanted = SendMessageW(check1_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // The box may have been stale (Task Manager changed the entry since it was read): where Windows
    // already does what the click asks, nothing is written, and no entry is deleted for an old tick.
    if (wanted == StartsAtLogon(ReadLogonEntries())) return;
    if (wanted) {
        EnableRunAtLogon();
    } else {
        DisableRunAtLogon();
    }
    // The box shows what Windows will do at the next logon, whatever the registry refused.
    const LogonBox box = LogonBoxAfterClick(wanted, ReadLogonEntries());
    SendMessageW(check1_, BM_SETCHECK, box.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (box.administratorMustRemove) {
        MessageBoxW(hwnd_, kAllUsersEntryRemains, Widen(kProductName).c_str(), MB_OK | MB_ICONINFORMATION);
    }
}

bool Form1::ClockShowing() const { return IsWindowVisible(hwnd_) && !IsIconic(hwnd_); }

Clocks Form1::ClocksAt(const SYSTEMTIME& local) const {
    Clocks c;
    c.now = ToLocal(local);
    c.millisecond = local.wMilliseconds;
    c.tickMs = GetTickCount64();
    c.awakeMs = ReadAwakeMs();
    // The power information is read (and its library loaded) only where a schedule needs it.
    if (scheduler_.UsesRunningTime()) c.running = RunningSinceSwitchOn(ReadUptime(c.tickMs, c.awakeMs, resumeTickMs_));
    if (scheduler_.UsesZone()) c.repeated = RepeatedAroundNow();
    return c;
}

Clocks Form1::ClocksNow() const {
    SYSTEMTIME local;
    GetLocalTime(&local);
    return ClocksAt(local);
}

void Form1::Timer1_Timer() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    const Clocks clocks = ClocksAt(local);
    if (ClockShowing()) {
        const ClockLabels labels = FormatClockLabels(clocks.now);
        // The labels hold ASCII only: widen in place, no allocation per tick.
        auto show = [](HWND label, std::string_view text) {
            wchar_t wide[32];
            std::size_t n = 0;
            for (; n < text.size() && n < 31; ++n) wide[n] = static_cast<wchar_t>(text[n]);
            wide[n] = L'\0';
            SetWindowTextW(label, wide);
        };
        show(label1_, labels.date.View());
        show(label2_, labels.time.View());
    }

    // Until the keeper first read the record, nothing is decided: what another copy cancelled or made
    // would be announced again for a moment.
    if (!recordTold_ && GetTickCount64() - startTickMs_ < kFirstRecordWaitMs) {
        AimTimer(clocks);
        return;
    }
    // Another copy of the user's (another session) may cancel or make the request due: the keeper hears
    // its word as it is written, and a user's request is not made while the record is not current.
    const RequestState state = scheduler_.State();
    const TickDecision decision = scheduler_.Tick(clocks, recordCurrent_);
    // A wait for the end that ran out in this tick: the window and the tip say so now, not a minute later.
    if (state == RequestState::Requested && scheduler_.State() != RequestState::Requested) tipMinute_ = -1;
    // The countdown first: its minute starts when it is seen, and nothing that can wait comes before it.
    UpdateCountdown(clocks);
    // A user's request made is kept as made before Windows is asked for it (Recording): a Windows back
    // inside the minute, or another copy, does not make it again.
    if (decision.fire) {
        // An administrator's locked request waits for nothing the user or another account can hold:
        // asked for at once, its minute written after.
        RequestPower(*decision.fire);
        SubmitRecord();
    } else if (decision.record) {
        const std::uint32_t ticket = SubmitRecord();
        if (ticket != 0) {
            waitingTicket_ = ticket;
        } else {
            AskWhenRecorded(clocks);
        }
    } else if (decision.recordChanged) {
        SubmitRecord();
    }
    // The balloon is a second sign; the countdown is the one that always shows. Without a
    // notification area the balloon does not show at all.
    if (decision.notice.Valid()) ShowTrayBalloon(kProductName, NoticeText(decision.notice));
    UpdateTip(clocks);
    RefreshListMarks(clocks.now);
    AimTimer(clocks);
}

void Form1::UpdateCountdown(const Clocks& clocks) {
    const CountdownView view = scheduler_.Countdown(clocks);
    // Read after the window is up: the minute of notice is one the user can see.
    if (countdown_.Show(view) && view.request.Valid()) scheduler_.Seen(view.request.notice, ClocksNow());
}

void Form1::UpdateTip(const Clocks& clocks) {
    // What the tip names changes at most once a minute, unless something it depends on changed.
    const std::int64_t minute = MinuteIndex(clocks.now);
    if (minute == tipMinute_) return;
    tipMinute_ = minute;
    ShowStatus(clocks);
    std::string tip = TipText(scheduler_.Next(clocks), clocks.now, unfinished_);
    if (tip == tip_) return;
    tip_ = std::move(tip);
    SetTrayTip(tip_);
}

void Form1::AimTimer(const Clocks& clocks) {
    const bool countdown = scheduler_.Announced().Valid();
    if (ClockShowing() && !countdown) {
        // Every second, in the timer's own rhythm.
        if (!aimed_) return;
        aimed_ = false;
        Timer1.SetTolerance(0);
        Timer1.SetInterval(kClockIntervalMs);
        return;
    }
    // Hidden, nobody sees the clock: wake for the next moment a decision can change, from the local
    // clock each time, never a period that drifts. A countdown is aimed at its last moment exactly.
    aimed_ = true;
    std::int64_t delay = scheduler_.WakeDelayMs(clocks);
    if (ClockShowing()) delay = std::min<std::int64_t>(delay, kClockIntervalMs);
    Timer1.SetTolerance(countdown ? 0 : kHiddenToleranceMs);
    Timer1.SetInterval(static_cast<std::int32_t>(delay));
}

namespace {

struct SuspendJob {
    HWND window;
    bool hibernate;
};

// The call returns only after the wake: made on a thread of its own, so the window still answers
// Windows' power messages around the sleep, and told back to it when done.
DWORD WINAPI SuspendThread(void* parameter) {
    const SuspendJob job = *static_cast<SuspendJob*>(parameter);
    delete static_cast<SuspendJob*>(parameter);
    const bool done = clsShutdown().Suspend(job.hibernate);
    PostMessageW(job.window, kSuspendDoneMessage, done ? 1 : 0, 0);
    return 0;
}

}  // namespace

void Form1::RequestPower(const Request& request) {
    if (request.action == PowerAction::Sleep) {
        SuspendJob* job = new SuspendJob{hwnd_, request.hibernate};
        HANDLE thread = CreateThread(nullptr, 0, &SuspendThread, job, 0, nullptr);
        if (!thread) {
            delete job;
            RequestUnfinished(RequestOutcome::Failed);
            return;
        }
        CloseHandle(thread);
        return;
    }
    if (!shutdown_) shutdown_ = std::make_unique<clsShutdown>();
    // A step that fails says why in a message of its own, which holds up nothing: the schedules go on
    // while it waits for its 确定.
    if (!shutdown_->ShutDownNTbasedWindows(Info(request.action).shutDownMode)) RequestUnfinished(RequestOutcome::Failed);
}

void Form1::OnSuspendDone(bool done) {
    if (!done) {
        RequestUnfinished(RequestOutcome::Failed);
        return;
    }
    // Awake again and the sleep counts as made: its minute is in the record, so nothing announces or
    // makes it again.
    scheduler_.Slept();
    TickSoon();
}

void Form1::RequestUnfinished(RequestOutcome outcome) {
    scheduler_.Ended(outcome, ClocksNow());
    // The request counts as made; the schedules go on from here.
    TickSoon();
}

void Form1::ShowStatus(const Clocks& clocks) {
    const std::optional<Unfinished> unfinished = scheduler_.UnfinishedNow(clocks);
    std::string text = unfinished ? UnfinishedText(unfinished->action, unfinished->notTaken, unfinished->hibernate,
                                                   unfinished->notRecorded)
                                  : std::string();
    if (text == unfinished_) return;
    unfinished_ = std::move(text);
    SetWindowTextW(status_, Widen(unfinished_).c_str());
    ShowWindow(status_, unfinished_.empty() ? SW_HIDE : SW_SHOWNA);
}

}  // namespace ts
