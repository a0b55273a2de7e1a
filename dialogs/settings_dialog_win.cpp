#include "dialogs/settings_dialog_win.h"

#include <iterator>
#include <string>
#include <utility>

#include "common/accessible_win.h"
#include "common/window_proc_win.h"
#include "common/dpi_win.h"
#include "common/fonts_win.h"
#include "common/module_path_win.h"
#include "common/wide_win.h"
#include "dialogs/control_table_win.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/minutes_input_win.h"
#include "dialogs/numberrule_win.h"
#include "dialogs/saving.h"
#include "dialogs/settings_layout.h"
#include "registry/policy_win.h"
#include "schedule/minutes_from_now_win.h"
#include "power/shutdown_win.h"
#include "store/settings_file.h"

namespace ts {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
constexpr int kComboDropHeightTwips = 2400;

constexpr const wchar_t* kWeekdays[] = {L"周日", L"周一", L"周二", L"周三", L"周四", L"周五", L"周六"};

int IdOf(const ControlSpec& c) {
    switch (c.kind) {
    case ControlKind::Check: return DialogCheckId(c.number);
    case ControlKind::Text: return DialogTextId(c.number);
    case ControlKind::Label: return DialogLabelId(c.number);
    case ControlKind::Combo: return kIdCombo1;
    case ControlKind::Button: return DialogCommandId(c.number);
    case ControlKind::PolicyMark: return DialogPolicyMarkId(c.number);
    case ControlKind::Radio: return DialogRadioId(c.number);
    }
    return 0;
}

}  // namespace

SettingsDialog::SettingsDialog(PowerAction action, SettingsDialogHost& host) : action_(action), host_(host) {}

SettingsDialog::~SettingsDialog() { Destroy(); }

void SettingsDialog::Show() {
    if (hwnd_) {
        // Already open: to the front, with what the user has typed so far, and its open input before it.
        if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(GetLastActivePopup(hwnd_));
        return;
    }
    if (!Create()) return;
    FillFromSettingsFile();
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
}

void SettingsDialog::Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
}

bool SettingsDialog::Create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterClassFor<SettingsDialog>(instance, kSettingsDialogClassName, DialogFaceBrush())) return false;
    const UINT dpi = DpiForWindow(host_.HostWindow());
    const FittedWindow fitted =
        FitWindow(kSettingsClientWidthTwips, SettingsClientHeightTwips(action_), kStyle, kExStyle, dpi, host_.HostWindow());
    const RECT& r = fitted.rect;
    layoutDpi_ = fitted.layoutDpi;
    // Not owned by the main window: it stays when the main window hides behind its icon.
    HWND hwnd = CreateWindowExW(kExStyle, kSettingsDialogClassName, Widen(Info(action_).dialogTitle).c_str(), kStyle,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (!hwnd) return false;
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(host_.HostIcon(false)));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(host_.HostIcon(true)));
    AddKeyboardNavigation(hwnd_);
    return true;
}

LRESULT SettingsDialog::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        window_ = WindowState();
        CreateControls();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case DM_GETDEFID:
        return DialogKeyboard::DefaultButtonId(hwnd_, kIdDialogOk);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), msg));
    case WM_ACTIVATE:
        window_.keyboard.OnActivate(hwnd_, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_DPICHANGED: {
        // Fitted anew to the work area of the monitor it is on now.
        const FittedWindow fitted =
            FitWindow(kSettingsClientWidthTwips, SettingsClientHeightTwips(action_), kStyle, kExStyle, HIWORD(wParam), hwnd_);
        layoutDpi_ = fitted.layoutDpi;
        ApplyDpi(layoutDpi_);
        MoveToRect(hwnd_, fitted.rect);
        return 0;
    }
    case WM_CLOSE:
        Destroy();
        return 0;
    case WM_DESTROY:
        RemoveKeyboardNavigation(hwnd_);
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void SettingsDialog::CreateControls() {
    const ActionInfo& info = Info(action_);
    for (const ControlSpec& c : SettingsControls(action_)) {
        const char* text = c.kind == ControlKind::Check ? info.checkCaptions[c.number - 1] : c.text;
        // A row's fields wait for its check box; Command2 (确定) is the default button.
        DWORD extra = 0;
        if (c.kind == ControlKind::Text || c.kind == ControlKind::Combo) extra = WS_DISABLED;
        if (c.kind == ControlKind::Button && c.number == 2) extra = BS_DEFPUSHBUTTON;
        HWND control = CreateTableControl(hwnd_, c, IdOf(c), text ? Widen(text) : L"", extra);
        // A field's label is its unit: a screen reader hears the row with it.
        const std::string name = AccessibleFieldName(action_, c);
        if (!name.empty()) SetAccessibleName(control, Widen(name));
        if (c.kind == ControlKind::Combo) {
            for (const wchar_t* day : kWeekdays) SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(day));
        }
    }
    // Design values; the number rule runs on each as it is set.
    const DialogFields design = DesignFields();
    for (int n = 2; n <= 14; ++n) SetFieldText(n, design.text[n]);
    SetWindowTextW(GetDlgItem(hwnd_, kIdCombo1), Widen(design.weekday).c_str());
    ApplyDpi(layoutDpi_);
}

void SettingsDialog::ApplyDpi(UINT dpi) {
    UniqueFont fieldFont = CreateHeitiFont(1200, dpi);
    UniqueFont uiFont = CreateDefaultUiFont(dpi);
    const std::vector<ControlSpec> controls = SettingsControls(action_);
    PlaceControls(hwnd_, controls.data(), controls.size(), IdOf, dpi, fieldFont.get(), uiFont.get(), kComboDropHeightTwips);
    // Only now that no control holds the old fonts may they go.
    window_.fieldFont = std::move(fieldFont);
    window_.uiFont = std::move(uiFont);
}

void SettingsDialog::FillFromSettingsFile() {
    const std::string path = SettingsFilePath(ExecutableDirectory());
    const SettingsSnapshot file(path);
    KeyReader read = [&file](const std::string& section, const std::string& key) { return file.Get(section, key); };
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The kinds an administrator's policy sets show the policy's schedule, as the main window does.
    const EffectiveSchedules effective = MergePolicy(action_, ReadActionPolicy(action_), read);
    const DialogFields fields =
        FieldsFromSettings(action_, read, CalendarDate{now.wYear, now.wMonth, now.wDay}, effective);
    for (int n = 2; n <= 14; ++n) SetFieldText(n, fields.text[n]);
    SetWindowTextW(GetDlgItem(hwnd_, kIdCombo1), Widen(fields.weekday).c_str());
    for (int n = 1; n <= 5; ++n) {
        if (fields.checked[n]) {
            SetChecked(n, true);
            SwitchRow(n);
        }
        if (fields.byPolicy[n]) LockPolicyRow(n, fields.policyInvalid[n]);
    }
    if (Info(action_).keyMode) FillSleepMode(effective);
    // The rows as the controls show them once filled, after the number rule: OK tells an untouched row by this.
    window_.opened = fields;
    ReadControls(window_.opened);
}

void SettingsDialog::FillSleepMode(const EffectiveSchedules& effective) {
    const HWND sleep = GetDlgItem(hwnd_, kIdSleepRadio);
    const HWND hibernate = GetDlgItem(hwnd_, kIdHibernateRadio);
    SendMessageW(effective.set.Hibernate ? hibernate : sleep, BM_SETCHECK, BST_CHECKED, 0);
    window_.openedHibernate = effective.set.Hibernate;
    // Heard without the row around them, the two buttons say which row they are and who chose.
    if (effective.modeByPolicy) {
        EnableWindow(sleep, FALSE);
        EnableWindow(hibernate, FALSE);
        ShowPolicyMark(6, false);
        SetAccessibleName(sleep, Widen(AccessibleModeName(false, kPolicyMark)));
        SetAccessibleName(hibernate, Widen(AccessibleModeName(true, kPolicyMark)));
        return;
    }
    SetAccessibleName(sleep, Widen(AccessibleModeName(false, "")));
    // Read as the dialog opens: hibernation may have been switched on or off since the program started.
    const std::string why = HibernationUnavailableText(ReadSleepAbilities());
    SetAccessibleName(hibernate, Widen(AccessibleModeName(true, why)));
    if (why.empty()) return;
    // Still shown as chosen where the file says so, with why it will not be made; 睡眠 stays open.
    EnableWindow(hibernate, FALSE);
    SetWindowTextW(GetDlgItem(hwnd_, kIdHibernationNote), Widen(why).c_str());
}

bool SettingsDialog::HibernateChosen() const {
    return SendMessageW(GetDlgItem(hwnd_, kIdHibernateRadio), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SettingsDialog::ReadControls(DialogFields& fields) const {
    for (int n = 2; n <= 14; ++n) fields.text[n] = FieldText(n);
    for (int n = 1; n <= 5; ++n) fields.checked[n] = IsChecked(n);
    fields.weekday = ControlText(kIdCombo1);
}

void SettingsDialog::OnCommand(int id, int code, HWND control) {
    if (id == IDOK || id == kIdDialogOk) {
        if (code == BN_CLICKED || control == nullptr) OnOk();
        return;
    }
    if (id == IDCANCEL || id == kIdDialogCancel) {
        if (code == BN_CLICKED || control == nullptr) Destroy();
        return;
    }
    if (id == kIdDialogMinutesFromNow && code == BN_CLICKED) {
        OnMinutesFromNow();
        return;
    }
    if (id > kDialogCheckIdBase && id <= kDialogCheckIdBase + 5 && code == BN_CLICKED) {
        SwitchRow(id - kDialogCheckIdBase);
        return;
    }
    if (id > kDialogTextIdBase && id <= kDialogTextIdBase + 14 && code == EN_CHANGE) {
        OnFieldChange(id - kDialogTextIdBase);
    }
}

HBRUSH SettingsDialog::OnCtlColor(HDC dc, HWND control, UINT msg) {
    // A field's row decides its colour: window colour when on, button face when off. The state is the
    // control's own (the combo box's for its edit field), never a copy that could outlive the window.
    const int row = RowOfControl(control);
    if (row == 0) return reinterpret_cast<HBRUSH>(DefWindowProcW(hwnd_, msg, reinterpret_cast<WPARAM>(dc),
                                                                 reinterpret_cast<LPARAM>(control)));
    const HWND parent = GetParent(control);
    const bool on = IsWindowEnabled(parent != hwnd_ ? parent : control) != FALSE;
    const int color = on ? COLOR_WINDOW : COLOR_BTNFACE;
    SetBkColor(dc, GetSysColor(color));
    SetTextColor(dc, GetSysColor(on ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    return GetSysColorBrush(color);
}

void SettingsDialog::OnFieldChange(int textNumber) { ApplyNumberRuleTo(GetDlgItem(hwnd_, DialogTextId(textNumber))); }

void SettingsDialog::SetFieldText(int textNumber, const std::string& text) {
    // The change notification that follows runs the number rule on the new text.
    SetWindowTextW(GetDlgItem(hwnd_, DialogTextId(textNumber)), Widen(text).c_str());
}

std::string SettingsDialog::FieldText(int textNumber) const { return ControlText(DialogTextId(textNumber)); }

std::string SettingsDialog::ControlText(int id) const { return Narrow(WindowText(GetDlgItem(hwnd_, id))); }

bool SettingsDialog::IsChecked(int checkNumber) const {
    return SendMessageW(GetDlgItem(hwnd_, DialogCheckId(checkNumber)), BM_GETCHECK, 0, 0) != BST_UNCHECKED;
}

void SettingsDialog::SetChecked(int checkNumber, bool on) {
    SendMessageW(GetDlgItem(hwnd_, DialogCheckId(checkNumber)), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SettingsDialog::SwitchRow(int checkNumber) { EnableRowFields(checkNumber, IsChecked(checkNumber)); }

void SettingsDialog::EnableRowFields(int checkNumber, bool on) {
    auto enable = [on](HWND field) {
        EnableWindow(field, on);
        InvalidateRect(field, nullptr, TRUE);
    };
    for (const DialogRow& row : kDialogRows) {
        if (row.check != checkNumber) continue;
        for (int text : row.texts) {
            if (text == 0) break;
            enable(GetDlgItem(hwnd_, DialogTextId(text)));
        }
        if (row.weekday) enable(GetDlgItem(hwnd_, kIdCombo1));
    }
}

void SettingsDialog::LockPolicyRow(int checkNumber, bool invalid) {
    EnableWindow(GetDlgItem(hwnd_, DialogCheckId(checkNumber)), FALSE);
    if (checkNumber == 1) EnableWindow(GetDlgItem(hwnd_, kIdDialogMinutesFromNow), FALSE);
    EnableRowFields(checkNumber, false);
    ShowPolicyMark(checkNumber, invalid);
}

void SettingsDialog::ShowPolicyMark(int number, bool invalid) {
    HWND mark = GetDlgItem(hwnd_, DialogPolicyMarkId(number));
    SetWindowTextW(mark, Widen(invalid ? kInvalidPolicyMark : kPolicyMark).c_str());
    ShowWindow(mark, SW_SHOWNA);
}

int SettingsDialog::RowOfControl(HWND control) const {
    const int id = GetDlgCtrlID(control);
    const HWND parent = GetParent(control);
    // The combo box's own edit field belongs to the weekday row.
    const int ownId = (parent && parent != hwnd_) ? GetDlgCtrlID(parent) : id;
    for (const DialogRow& row : kDialogRows) {
        if (row.weekday && ownId == kIdCombo1) return row.check;
        for (int text : row.texts) {
            if (text != 0 && ownId == DialogTextId(text)) return row.check;
        }
    }
    return 0;
}

void SettingsDialog::OnMinutesFromNow() {
    if (window_.opened.byPolicy[1]) return;
    // The sleep dialog's mode as it stands, saved or not: "多少分钟后休眠" where 休眠 is chosen.
    const bool hibernate = action_ == PowerAction::Sleep && HibernateChosen();
    const std::optional<int> minutes = AskMinutesFromNow(hwnd_, Verb(action_, hibernate));
    // Closed while the input was open (the program was quit): nothing left to fill.
    if (!minutes || !hwnd_) return;
    const MinuteFromNow fromNow = LocalMinuteFromNow(*minutes);
    const LocalDateTime& at = fromNow.at;
    const int fields[5] = {12, 13, 14, 10, 11};
    const int values[5] = {at.year, at.month, at.day, at.hour, at.minute};
    for (int i = 0; i < 5; ++i) {
        window_.fromNowFields[i] = std::to_string(values[i]);
        SetFieldText(fields[i], window_.fromNowFields[i]);
    }
    window_.fromNowPass = PassText(MinuteIndex(at), fromNow.pass);
    SetChecked(1, true);
    SwitchRow(1);
    // Enter now saves it.
    SetFocus(GetDlgItem(hwnd_, kIdDialogOk));
}

void SettingsDialog::OnOk() {
    DialogFields fields;
    ReadControls(fields);
    KeepUntouchedRows(fields, window_.opened);
    // The pass 多少分钟后… meant, while the row still shows what it filled; a time typed since has none.
    std::string pass = window_.fromNowPass;
    const int onceFields[5] = {12, 13, 14, 10, 11};
    for (int i = 0; i < 5; ++i) {
        if (fields.text[onceFields[i]] != window_.fromNowFields[i]) pass.clear();
    }
    if (!fields.checked[1]) pass.clear();
    // Saved, it would be listed but never fire: nothing is changed or written, the user picks a day.
    if (HasUnknownWeekday(fields)) {
        ShowMessage(L"请选择星期几。");
        SetFocus(GetDlgItem(hwnd_, kIdCombo1));
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    ApplyRanges(fields, now.wYear);
    for (int n = 2; n <= 14; ++n) {
        if (FieldText(n) != fields.text[n]) SetFieldText(n, fields.text[n]);
    }

    const std::string path = SettingsFilePath(ExecutableDirectory());
    // Only the rows the user touched are written, each only if the file still holds for it what this
    // save was planned on: a change that came between the plan and the write is planned on again.
    for (int attempt = 0;; ++attempt) {
        const SettingsSnapshot file(path);
        const SectionValues now =
            ReadSection(action_, [&file](const std::string& section, const std::string& key) { return file.Get(section, key); });
        SavePlan plan = PlanSave(action_, fields, now);
        const std::string passNow = file.Get(Info(action_).section, Info(action_).keyOncePass);
        if (!plan.conflicts.empty()) {
            const int answer = MessageBoxW(hwnd_, Widen(ConflictText(action_, plan, now)).c_str(),
                                           Widen(Info(action_).dialogTitle).c_str(), MB_YESNOCANCEL | MB_ICONWARNING);
            // Closed meanwhile (the program was quit): nothing is written.
            if (answer == IDCANCEL || !hwnd_) return;
            if (answer == IDNO) {
                const std::vector<int> rows = plan.conflicts;
                for (int check : rows) LeaveOutRow(plan, action_, check, now);
            }
        }
        AddOncePass(plan, fields, action_, pass, passNow);
        // The mode only where the user chose another: a mode set meanwhile by a command stays otherwise.
        const char* modeKey = Info(action_).keyMode;
        const std::string modeNow = modeKey ? file.Get(Info(action_).section, modeKey) : std::string();
        if (modeKey && HibernateChosen() != window_.openedHibernate) {
            plan.write.emplace_back(modeKey, HibernateChosen() ? kSleepModeHibernate : kSleepModeSleep);
        }
        SectionValues expected;
        for (const auto& [key, value] : plan.write) {
            for (const auto& held : now) {
                if (held.first == key) expected.push_back(held);
            }
            if (key == Info(action_).keyOncePass) expected.emplace_back(key, passNow);
            if (modeKey && key == modeKey) expected.emplace_back(key, modeNow);
        }
        std::string reason;
        bool changed = false;
        // One replacement of the whole file: a failure or a crash never leaves half a save behind.
        if (WriteIniSection(path, Info(action_).section, plan.write, &reason, &expected, &changed)) break;
        if (changed && attempt < 5) continue;
        ShowMessage(Widen(SaveFailureText(path, changed ? "设置文件一直在被别处改动" : reason)));
        return;
    }
    host_.ScheduleSaved(action_);
    Destroy();
}

void SettingsDialog::ShowMessage(const std::wstring& text) const {
    MessageBoxW(hwnd_, text.c_str(), Widen(Info(action_).dialogTitle).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace ts
