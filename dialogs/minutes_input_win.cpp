#include "dialogs/minutes_input_win.h"

#include <iterator>
#include <string>
#include <utility>

#include "common/accessible_win.h"
#include "common/dpi_win.h"
#include "common/fonts_win.h"
#include "common/handles_win.h"
#include "common/message_loop_win.h"
#include "common/wide_win.h"
#include "common/window_proc_win.h"
#include "dialogs/control_table_win.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/numberrule_win.h"
#include "dialogs/saving.h"
#include "dialogs/settings_layout.h"

namespace ts {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

int IdOf(const ControlSpec& c) {
    switch (c.kind) {
    case ControlKind::Text: return kMinutesTextIdBase + c.number;
    case ControlKind::Label: return kMinutesLabelIdBase + c.number;
    case ControlKind::Button: return kMinutesCommandIdBase + c.number;
    default: return 0;
    }
}

}  // namespace

// The input's window; one lives for each question.
class MinutesInput {
public:
    MinutesInput(HWND owner, std::string verb) : owner_(owner), verb_(std::move(verb)) {}
    ~MinutesInput() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    MinutesInput(const MinutesInput&) = delete;
    MinutesInput& operator=(const MinutesInput&) = delete;

    std::optional<int> Ask();

private:
    template <typename T>
    friend LRESULT CALLBACK WindowProcFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool Create();
    void CreateControls();
    void ApplyDpi(UINT dpi);
    void OnCommand(int id, int code, HWND control);
    void Accept();
    void Finish(std::optional<int> minutes);
    std::wstring Title() const { return Widen("多少分钟后" + verb_); }

    HWND owner_;
    std::string verb_;
    HWND hwnd_ = nullptr;
    UINT layoutDpi_ = 96;  // the monitor's DPI, less where the layout would not fit its work area
    DialogKeyboard keyboard_;
    UniqueFont fieldFont_;
    UniqueFont uiFont_;
    bool done_ = false;
    std::optional<int> chosen_;
};

std::optional<int> MinutesInput::Ask() {
    if (!Create()) return std::nullopt;
    EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    RunModalLoop(hwnd_, done_);
    // Enabled before the input goes, so the activation returns to it and not to another program.
    if (IsWindow(owner_)) EnableWindow(owner_, TRUE);
    if (hwnd_) DestroyWindow(hwnd_);
    return chosen_;
}

bool MinutesInput::Create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterClassFor<MinutesInput>(instance, kMinutesInputClassName, DialogFaceBrush())) return false;
    const UINT dpi = DpiForWindow(owner_);
    const FittedWindow fitted =
        FitWindow(kMinutesInputClientWidthTwips, kMinutesInputClientHeightTwips, kStyle, kExStyle, dpi, owner_);
    RECT r = fitted.rect;
    layoutDpi_ = fitted.layoutDpi;
    // Centred over the settings dialog, which it belongs to.
    RECT owner;
    if (GetWindowRect(owner_, &owner)) {
        const LONG width = r.right - r.left;
        const LONG height = r.bottom - r.top;
        r.left = (owner.left + owner.right - width) / 2;
        r.top = (owner.top + owner.bottom - height) / 2;
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    r = KeptInWorkArea(r, owner_);
    // Owned: it stays in front of the settings dialog and goes with it.
    return CreateWindowExW(kExStyle, kMinutesInputClassName, Title().c_str(), kStyle, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, owner_, nullptr, instance, this) != nullptr;
}

LRESULT MinutesInput::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        CreateControls();
        AddKeyboardNavigation(hwnd_);
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case DM_GETDEFID:
        return DialogKeyboard::DefaultButtonId(hwnd_, kIdMinutesOk);
    case WM_ACTIVATE:
        keyboard_.OnActivate(hwnd_, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_DPICHANGED: {
        const FittedWindow fitted = FitWindow(kMinutesInputClientWidthTwips, kMinutesInputClientHeightTwips, kStyle,
                                              kExStyle, HIWORD(wParam), hwnd_);
        layoutDpi_ = fitted.layoutDpi;
        ApplyDpi(layoutDpi_);
        MoveToRect(hwnd_, fitted.rect);
        return 0;
    }
    case WM_CLOSE:
        Finish(std::nullopt);
        return 0;
    case WM_DESTROY:
        RemoveKeyboardNavigation(hwnd_);
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void MinutesInput::CreateControls() {
    for (const ControlSpec& c : kMinutesInputControls) {
        const DWORD extra = IdOf(c) == kIdMinutesOk ? BS_DEFPUSHBUTTON : 0;
        CreateTableControl(hwnd_, c, IdOf(c), c.text ? Widen(c.text) : L"", extra);
    }
    ApplyDpi(layoutDpi_);
    // Only once the field has its size: selected in a field of no width, the text scrolls out of sight.
    HWND field = GetDlgItem(hwnd_, kIdMinutesField);
    SetAccessibleName(field, Widen(AccessibleMinutesName(verb_)));
    SetWindowTextW(field, Widen(std::to_string(kMinutesInputFirstValue)).c_str());
    // Typing replaces the value; Enter takes it as it is.
    SendMessageW(field, EM_SETSEL, 0, -1);
}

void MinutesInput::ApplyDpi(UINT dpi) {
    UniqueFont fieldFont = CreateHeitiFont(1200, dpi);
    UniqueFont uiFont = CreateDefaultUiFont(dpi);
    PlaceControls(hwnd_, kMinutesInputControls, std::size(kMinutesInputControls), IdOf, dpi, fieldFont.get(),
                  uiFont.get());
    // Only now that no control holds the old fonts may they go.
    fieldFont_ = std::move(fieldFont);
    uiFont_ = std::move(uiFont);
}

void MinutesInput::OnCommand(int id, int code, HWND control) {
    const bool pressed = code == BN_CLICKED || control == nullptr;
    if (id == kIdMinutesField && code == EN_CHANGE) {
        ApplyNumberRuleTo(control);
    } else if ((id == IDOK || id == kIdMinutesOk) && pressed) {
        Accept();
    } else if ((id == IDCANCEL || id == kIdMinutesCancel) && pressed) {
        Finish(std::nullopt);
    } else if (id > kMinutesCommandIdBase && id <= kMinutesCommandIdBase + static_cast<int>(std::size(kQuickMinutes)) &&
               code == BN_CLICKED) {
        // A quick choice is the whole answer.
        Finish(kQuickMinutes[id - kMinutesCommandIdBase - 1]);
    }
}

void MinutesInput::Accept() {
    HWND field = GetDlgItem(hwnd_, kIdMinutesField);
    const std::optional<int> minutes = MinutesInField(Narrow(WindowText(field)));
    if (!minutes) {
        MessageBoxW(hwnd_, L"请填写 1 到 1440 之间的整数分钟数。", Title().c_str(), MB_OK | MB_ICONERROR);
        SetFocus(field);
        SendMessageW(field, EM_SETSEL, 0, -1);
        return;
    }
    Finish(minutes);
}

void MinutesInput::Finish(std::optional<int> minutes) {
    chosen_ = minutes;
    done_ = true;
    // The modal loop waits for a message before it looks again.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
}

std::optional<int> AskMinutesFromNow(HWND owner, const std::string& verb) {
    MinutesInput input(owner, verb);
    return input.Ask();
}

}  // namespace ts
