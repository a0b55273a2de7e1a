// The settings dialog of one power action: Form2 for shutdown, Form3 for restart, Form4 for sleep, one
// class built three times.
#pragma once

#include <windows.h>

#include <string>

#include "common/handles_win.h"
#include "common/message_loop_win.h"
#include "dialogs/saving.h"
#include "schedule/schedule.h"

namespace ts {

// What a settings dialog needs from the window that opens it. The dialog knows nothing else of it.
class SettingsDialogHost {
public:
    // The window whose DPI and icons the dialog takes when it opens.
    virtual HWND HostWindow() const = 0;
    virtual HICON HostIcon(bool small) const = 0;
    // The action's section was saved to the settings file.
    virtual void ScheduleSaved(PowerAction action) = 0;

protected:
    ~SettingsDialogHost() = default;
};

class SettingsDialog {
public:
    SettingsDialog(PowerAction action, SettingsDialogHost& host);
    ~SettingsDialog();
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    // Creates the dialog and fills it from the settings file; if it is already open, only brings it
    // to the front with its unsaved edits.
    void Show();
    // Closes it without saving, if it is open.
    void Destroy();
    HWND Hwnd() const { return hwnd_; }

private:
    template <typename T>
    friend LRESULT CALLBACK WindowProcFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool Create();
    void CreateControls();
    void ApplyDpi(UINT dpi);
    void FillFromSettingsFile();
    void ReadControls(DialogFields& fields) const;
    void OnCommand(int id, int code, HWND control);
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT msg);

    // The number rule, run on every change of a field's text.
    void OnFieldChange(int textNumber);
    void SetFieldText(int textNumber, const std::string& text);
    std::string FieldText(int textNumber) const;
    std::string ControlText(int id) const;

    bool IsChecked(int checkNumber) const;
    void SetChecked(int checkNumber, bool on);
    // Check box click: enables and colours that check box's row.
    void SwitchRow(int checkNumber);
    // The fields (and the weekday box) of a check box's row, enabled or not.
    void EnableRowFields(int checkNumber, bool on);
    // A row an administrator's policy sets: check box and fields disabled, and marked so.
    void LockPolicyRow(int checkNumber, bool invalid);
    // PolicyMarkN shown: "由管理员设置", or that the policy's value does not read.
    void ShowPolicyMark(int number, bool invalid);
    int RowOfControl(HWND control) const;

    // 多少分钟后…: the one-off row filled from now and ticked, saved only by OK.
    void OnMinutesFromNow();

    // The sleep dialog's 睡眠 / 休眠, as the file or a policy has it; 休眠 greyed with why where it cannot be made.
    void FillSleepMode(const EffectiveSchedules& effective);
    bool HibernateChosen() const;

    // OK: a weekday start-up recognises, the ranges, one atomic save, then the host reloads.
    void OnOk();
    void ShowMessage(const std::wstring& text) const;

    PowerAction action_;
    SettingsDialogHost& host_;
    HWND hwnd_ = nullptr;
    UINT layoutDpi_ = 96;  // what the layout is drawn at: the monitor's DPI, less where it would not fit

    // What belongs to one window's lifetime: made anew with each window, so a reopened dialog
    // carries nothing of the last one.
    struct WindowState {
        DialogKeyboard keyboard;
        UniqueFont fieldFont;
        UniqueFont uiFont;
        DialogFields opened;  // as filled from the settings file
        // The one-off row as 多少分钟后… last filled it, and the pass it meant: written beside the row
        // while its fields still say so.
        std::string fromNowFields[5];
        std::string fromNowPass;
        bool openedHibernate = false;  // the sleep mode as the dialog opened
    };
    WindowState window_;
};

}  // namespace ts
