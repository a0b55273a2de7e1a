#include "mainwindow/countdown_win.h"

#include "common/dpi_win.h"
#include "common/fonts_win.h"
#include "common/wide_win.h"
#include "common/window_proc_win.h"
#include "mainwindow/corner.h"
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
constexpr int kMarginTwips = 180;
// The width Windows 10 and 11 give a notification, and its margin: the balloon beside the countdown
// shows there, and would otherwise cover the countdown's buttons while it shows.
constexpr int kNotificationWidthTwips = 380 * 15;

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
            const DWORD style = button ? BS_PUSHBUTTON | WS_TABSTOP | (p.id == kIdCountdownCancel ? WS_GROUP : 0)
                                       : SS_LEFT | SS_NOPREFIX;
            CreateWindowExW(0, button ? L"BUTTON" : L"STATIC", L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), instance_, nullptr);
        }
        ApplyDpi(DpiForWindow(hwnd_));
        return 0;
    case WM_ACTIVATE:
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
        ApplyDpi(HIWORD(wParam));
        MoveToSuggestedRect(hwnd_, lParam);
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
    RECT r{0, 0, TwipsToPixels(kClientWidthTwips, dpi_), TwipsToPixels(kClientHeightTwips, dpi_)};
    AdjustWindowRectForDpi(&r, kStyle, kExStyle, dpi_);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    const Box at = CornerBeside({mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom},
                                {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom},
                                r.right - r.left, r.bottom - r.top, TwipsToPixels(kMarginTwips, dpi_),
                                TwipsToPixels(kNotificationWidthTwips, dpi_));
    SetWindowPos(hwnd_, HWND_TOPMOST, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOACTIVATE);
}

void CountdownWindow::SetText(int id, const std::string& text) {
    std::string& last = texts_[id - kIdCountdownHeadline];
    if (text == last) return;
    last = text;
    SetDlgItemTextW(hwnd_, id, Widen(text).c_str());
}

void CountdownWindow::Show(const CountdownView& view) {
    if (!view.request.Valid()) {
        Close();
        return;
    }
    if (!view.show) {
        // Set aside with 照常: out of the way, counting on; the icon brings it back.
        shown_ = view.request;
        if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    if (!hwnd_ && !Create()) return;
    const Request& request = view.request;
    if (request.notice != shown_.notice) {
        SetDlgItemTextW(hwnd_, kIdCountdownCancel, Widen(CancelChoiceText()).c_str());
        SetDlgItemTextW(hwnd_, kIdCountdownPutOff, Widen(PutOffChoiceText()).c_str());
        SetDlgItemTextW(hwnd_, kIdCountdownGoAhead, Widen(GoAheadChoiceText(request)).c_str());
    }
    shown_ = request;
    SetText(kIdCountdownHeadline, CountdownHeadline(request));
    SetText(kIdCountdownLeft, TimeLeftText(view.msLeft));
    SetText(kIdCountdownHint, CountdownHint(request));
    // Where an administrator forbids a cancel there is nothing to choose.
    for (int id : kButtonIds) ShowWindow(GetDlgItem(hwnd_, id), request.cancellable ? SW_SHOWNA : SW_HIDE);
    if (!IsWindowVisible(hwnd_)) {
        PlaceBesideNotificationArea();
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    } else if (Covered()) {
        // A window made top-most after it (a game, a presentation) went over it: a minute of notice is
        // a minute the user can see, so it goes in front again, still without taking the keyboard.
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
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
    // The click on the icon or the notice gave this program the right to come to the front.
    SetForegroundWindow(hwnd_);
}

void CountdownWindow::Close() {
    shown_ = Request{};
    for (std::string& t : texts_) t.clear();
    if (hwnd_) DestroyWindow(hwnd_);
}

void CountdownWindow::OnCommand(int id) {
    const Request shown = shown_;
    switch (id) {
    case kIdCountdownCancel:
    case kIdCountdownPutOff:
        // Gone at once; the next tick closes it for good, or shows what comes next.
        ShowWindow(hwnd_, SW_HIDE);
        host_.CountdownChosen(id == kIdCountdownCancel ? CountdownChoice::Cancel : CountdownChoice::PutOff, shown);
        break;
    case kIdCountdownGoAhead:
        // Out of the way; the request goes ahead, and a click on the icon brings the countdown back.
        ShowWindow(hwnd_, SW_HIDE);
        host_.CountdownChosen(CountdownChoice::GoAhead, shown);
        break;
    }
}

}  // namespace ts
