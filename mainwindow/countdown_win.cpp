#include "mainwindow/countdown_win.h"

#include "common/accessible_win.h"
#include "common/dpi_win.h"
#include "common/fonts_win.h"
#include "common/wide_win.h"
#include "common/window_proc_win.h"
#include "common/placement.h"
#include "resources/resource.h"
#include "schedule/notice.h"

namespace ts {

namespace {

// No system menu, so no close box: the window goes when its request is decided, never on a dismissal
// that would leave the user unsure what it decided. It can still be moved by its caption.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION;
constexpr DWORD kExStyle = WS_EX_TOPMOST;
constexpr int kClientWidthTwips = 5100;
constexpr int kClientHeightTwips = 2280;

enum class Part { Headline, Text, Button };

struct Placement {
    int id;
    Part part;
    int left, top, width, height;
};
constexpr Placement kLayout[] = {
    {kIdCountdownHeadline, Part::Headline, 240, 150, 4620, 435},
    {kIdCountdownLeft, Part::Headline, 240, 630, 4620, 435},
    {kIdCountdownHint, Part::Text, 240, 1110, 4620, 510},
    {kIdCountdownCancel, Part::Button, 240, 1740, 1380, 390},
    {kIdCountdownPutOff, Part::Button, 1740, 1740, 1560, 390},
    {kIdCountdownGoAhead, Part::Button, 3420, 1740, 1440, 390},
};
constexpr int kButtonIds[] = {kIdCountdownCancel, kIdCountdownPutOff, kIdCountdownGoAhead};

}  // namespace

CountdownWindow::~CountdownWindow() { Close(); }

bool CountdownWindow::Create() {
    const HICON icon = static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (!RegisterClassFor<CountdownWindow>(instance_, kCountdownClassName, DialogFaceBrush(), icon)) return false;
    const std::wstring caption = Widen(kProductName);
    // Not owned by the main window: an owned window hides with its owner, and the main window is hidden
    // behind its icon most of the time.
    hwnd_ = CreateWindowExW(kExStyle, kCountdownClassName, caption.c_str(), kStyle, 0, 0, 0, 0, nullptr, nullptr,
                            instance_, this);
    if (!hwnd_) return false;
    AddKeyboardNavigation(hwnd_);
    return true;
}

LRESULT CountdownWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        for (const Placement& p : kLayout) {
            const bool button = p.part == Part::Button;
            // The hint is a read-only field: where nothing may be chosen it takes the keyboard focus, and a
            // screen reader reads it.
            const bool hint = p.id == kIdCountdownHint;
            const DWORD style = button ? BS_PUSHBUTTON | WS_TABSTOP | (p.id == kIdCountdownCancel ? WS_GROUP : 0)
                                : hint ? ES_LEFT | ES_MULTILINE | ES_READONLY
                                       : SS_LEFT | SS_NOPREFIX;
            const HWND control =
                CreateWindowExW(0, button ? L"BUTTON" : hint ? L"EDIT" : L"STATIC", L"", WS_CHILD | WS_VISIBLE | style,
                                0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), instance_, nullptr);
            // Otherwise named after the label before it, the seconds left, which say nothing of what it holds.
            if (hint && control) SetAccessibleName(control, L"说明");
        }
        ApplyDpi(DpiForWindow(hwnd_));
        return 0;
    case WM_ACTIVATE:
        // The window the user was in: it gets the activation back when the countdown goes.
        if (LOWORD(wParam) != WA_INACTIVE && lParam && reinterpret_cast<HWND>(lParam) != hwnd_) {
            previous_ = reinterpret_cast<HWND>(lParam);
        }
        keyboard_.OnActivate(hwnd_, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        keyboard_.RestoreFocus(hwnd_);
        return 0;
    case DM_GETDEFID:
        // Enter presses the focused button and nothing else: no choice is made by a key meant elsewhere.
        return DialogKeyboard::DefaultButtonId(hwnd_, 0);
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        // Alt+F4 and Esc decide nothing; the buttons say what they do.
        return 0;
    case WM_DPICHANGED:
        // Placed anew in its corner at the new size: grown around the old corner, its buttons could fall
        // below the work area.
        ApplyDpi(HIWORD(wParam));
        PlaceBesideNotificationArea();
        return 0;
    case WM_DISPLAYCHANGE:
        PlaceBesideNotificationArea();
        return 0;
    case WM_SETTINGCHANGE:
        // The taskbar moved or changed size: the work area is another.
        if (wParam == SPI_SETWORKAREA) PlaceBesideNotificationArea();
        return 0;
    case WM_DESTROY:
        RemoveKeyboardNavigation(hwnd_);
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void CountdownWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    UniqueFont headline = CreateHeitiFont(1400, dpi);
    UniqueFont ui = CreateDefaultUiFont(dpi);
    for (const Placement& p : kLayout) {
        HWND control = GetDlgItem(hwnd_, p.id);
        SetWindowPos(control, nullptr, TwipsToPixels(p.left, dpi), TwipsToPixels(p.top, dpi),
                     TwipsToPixels(p.width, dpi), TwipsToPixels(p.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        const HFONT font = p.part == Part::Headline ? headline.get() : ui.get();
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // Only now that no control holds the old fonts may they go.
    headlineFont_ = std::move(headline);
    uiFont_ = std::move(ui);
}

void CountdownWindow::PlaceBesideNotificationArea() {
    if (!hwnd_) return;
    RECT r{0, 0, TwipsToPixels(kClientWidthTwips, dpi_), TwipsToPixels(kClientHeightTwips, dpi_)};
    AdjustWindowRectForDpi(&r, kStyle, kExStyle, dpi_);
    // The monitor with the taskbar, whose notification area the corner is beside; the primary one when
    // there is no taskbar.
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    const HMONITOR monitor = taskbar ? MonitorFromWindow(taskbar, MONITOR_DEFAULTTOPRIMARY)
                                     : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(monitor, &mi);
    // The primary monitor's work area as the system last set it: Wine's monitor information keeps the
    // one it started with; Windows gives both alike.
    RECT work;
    if ((mi.dwFlags & MONITORINFOF_PRIMARY) && SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) mi.rcWork = work;
    const Box at = CornerBeside({mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom},
                                {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom},
                                r.right - r.left, r.bottom - r.top, dpi_);
    RECT now;
    if (IsWindowVisible(hwnd_) && GetWindowRect(hwnd_, &now) && now.left == at.left && now.top == at.top &&
        now.right == at.right && now.bottom == at.bottom) {
        return;
    }
    SetWindowPos(hwnd_, HWND_TOPMOST, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOACTIVATE);
}

void CountdownWindow::GiveBackActivation() {
    // Hidden while active, it would leave the activation to whatever Windows picks (under Wine an
    // invisible window): what the user types next goes where it went before the countdown.
    if (GetForegroundWindow() != hwnd_) return;
    if (previous_ && IsWindow(previous_) && IsWindowVisible(previous_)) SetForegroundWindow(previous_);
}

void CountdownWindow::SetText(int id, const std::string& text) {
    std::string& last = texts_[id - kIdCountdownHeadline];
    if (text == last) return;
    last = text;
    SetDlgItemTextW(hwnd_, id, Widen(text).c_str());
}

bool CountdownWindow::Show(const CountdownView& view) {
    if (!view.request.Valid()) {
        Close();
        return false;
    }
    if (!view.show) {
        // Set aside with 照常: out of the way, counting on; the icon brings it back.
        shown_ = view.request;
        if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
        return false;
    }
    if (!hwnd_ && !Create()) return false;
    const Request& request = view.request;
    if (request.notice != shown_.notice) {
        SetDlgItemTextW(hwnd_, kIdCountdownCancel, Widen(CancelChoiceText()).c_str());
        SetDlgItemTextW(hwnd_, kIdCountdownPutOff, Widen(PutOffChoiceText()).c_str());
        SetDlgItemTextW(hwnd_, kIdCountdownGoAhead, Widen(GoAheadChoiceText(request)).c_str());
    }
    shown_ = request;
    SetText(kIdCountdownHeadline, CountdownHeadline(request));
    SetText(kIdCountdownLeft, TimeLeftText(view.msLeft));
    SetText(kIdCountdownHint, view.waitingForRecord ? WaitingForRecordHint() : CountdownHint(request));
    // Where an administrator forbids a cancel there is nothing to choose: the hint takes the focus instead.
    for (int id : kButtonIds) ShowWindow(GetDlgItem(hwnd_, id), request.cancellable ? SW_SHOWNA : SW_HIDE);
    HWND hint = GetDlgItem(hwnd_, kIdCountdownHint);
    const LONG_PTR style = GetWindowLongPtrW(hint, GWL_STYLE);
    const LONG_PTR wanted = request.cancellable ? style & ~static_cast<LONG_PTR>(WS_TABSTOP) : style | WS_TABSTOP;
    if (wanted != style) SetWindowLongPtrW(hint, GWL_STYLE, wanted);
    SetAccessibleAlert(hwnd_, Widen(CountdownHeadline(request) + "，" + TimeLeftText(view.msLeft)));
    if (!IsWindowVisible(hwnd_)) {
        PlaceBesideNotificationArea();
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        // A screen reader reads it as it appears, without the user looking for it.
        AnnounceAlert(hwnd_);
    } else {
        // Where the taskbar moved or the display changed and no message said so, the next tick sees it.
        PlaceBesideNotificationArea();
    }
    if (IsWindowVisible(hwnd_) && Covered()) {
        // A window made top-most after it (a game, a presentation) went over it: a minute of notice is
        // a minute the user can see, so it goes in front again, still without taking the keyboard.
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (!IsWindowVisible(hwnd_)) return false;
    // Painted before it counts as seen: a window shown but not yet drawn says nothing.
    UpdateWindow(hwnd_);
    return true;
}

bool CountdownWindow::Covered() const {
    RECT mine;
    if (!GetWindowRect(hwnd_, &mine)) return false;
    const Box self{mine.left, mine.top, mine.right, mine.bottom};
    for (HWND above = GetWindow(hwnd_, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        RECT r;
        if (!IsWindowVisible(above) || !GetWindowRect(above, &r)) continue;
        if (Overlap(self, Box{r.left, r.top, r.right, r.bottom})) return true;
    }
    return false;
}

void CountdownWindow::Raise() {
    if (!hwnd_ || !shown_.Valid() || !IsWindowVisible(hwnd_)) return;
    // The window the user was in, read before the countdown takes its place: WM_ACTIVATE may not name it
    // (its handle may be null for another process's window), and then nothing would get the keyboard back.
    const HWND before = GetForegroundWindow();
    if (before && before != hwnd_ && GetAncestor(before, GA_ROOTOWNER) != hwnd_) previous_ = before;
    // The click on the icon or the notice gave this program the right to come to the front.
    SetForegroundWindow(hwnd_);
}

void CountdownWindow::Close() {
    shown_ = Request{};
    for (std::string& t : texts_) t.clear();
    if (!hwnd_) return;
    GiveBackActivation();
    DestroyWindow(hwnd_);
}

void CountdownWindow::OnCommand(int id) {
    const Request shown = shown_;
    // A locked countdown has no buttons: a command posted to it anyway (another program can) says nothing.
    if (!shown.Valid() || !shown.cancellable) return;
    switch (id) {
    case kIdCountdownCancel:
    case kIdCountdownPutOff:
        // Gone at once; the next tick closes it for good, or shows what comes next.
        GiveBackActivation();
        ShowWindow(hwnd_, SW_HIDE);
        host_.CountdownChosen(id == kIdCountdownCancel ? CountdownChoice::Cancel : CountdownChoice::PutOff, shown);
        break;
    case kIdCountdownGoAhead:
        // Out of the way; the request goes ahead, and a click on the icon brings the countdown back.
        GiveBackActivation();
        ShowWindow(hwnd_, SW_HIDE);
        host_.CountdownChosen(CountdownChoice::GoAhead, shown);
        break;
    }
}

}  // namespace ts
