// The main window: clock, both schedule lists, the two 设置… buttons and the logon check box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/handles_win.h"
#include "common/message_loop_win.h"
#include "dialogs/settings_dialog_win.h"
#include "mainwindow/countdown_win.h"
#include "schedule/schedule.h"
#include "schedule/scheduler.h"
#include "power/shutdown_win.h"
#include "registry/record_keeper_win.h"
#include "timer/timer_win.h"

namespace ts {

class Form1 final : private SettingsDialogHost, private CountdownHost {
public:
    explicit Form1(HINSTANCE instance);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Creates the window and runs the start-up sequence; shows it unless `startHidden`.
    bool Create(bool startHidden);

    HWND Hwnd() const { return hwnd_; }
    // The host of both settings dialogs.
    SettingsDialogHost& DialogHost() { return *this; }

    // Reloads both schedule sets from the settings file, with the kinds an administrator's policy sets
    // taken from the policy.
    void ShiJian();

    // The clock display and the schedule check: once a second while the window or a countdown shows,
    // once a minute (and where a minutes-after-start request needs it) while it hides behind its icon.
    void Timer1_Timer();

    // Last window state that was not minimized: 0 normal, 2 maximized.
    std::int16_t LastState = 0;

private:
    template <typename T>
    friend LRESULT CALLBACK WindowProcFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void ApplyDpi(UINT dpi);
    void RebuildBackground();
    // Both lists as at local time `now`. A list whose lines did not change is left alone: a refill
    // loses its selection and scroll position.
    void FillScheduleLists(const LocalDateTime& now);
    // From the tick, once a minute: a one-off whose minute has passed is marked so.
    void RefreshListMarks(const LocalDateTime& now);
    void OnSize(WPARAM kind);
    void OnClose();
    void OnCommand(int id, int code);
    void OnTrayCallback(LPARAM event);
    void OnSecondStart();
    void OnPowerBroadcast(WPARAM event);
    void OnSettingChange(const wchar_t* area);
    // The schedules again from the file and the policies, both lists refilled, and a tick soon.
    void ReloadSchedules();
    // Something the next request depends on changed (a save, a cancel, the clock): a tick soon, which
    // announces, updates the tip and aims the timer anew.
    void TickSoon();
    bool ClockShowing() const;
    Clocks ClocksAt(const SYSTEMTIME& local) const;
    Clocks ClocksNow() const;
    // What this copy's record holds, handed to the keeper where it differs from what is kept; the
    // ticket to wait for, or 0 where the record already says it.
    std::uint32_t SubmitRecord();
    // The keeper read or wrote the record: another copy's word merged, a request waiting to be written
    // asked for.
    void OnRecordNews();
    // The user's request made is in the record now: asked for.
    void AskWhenRecorded(const Clocks& clocks);
    // The countdown as the scheduler says; the moment it is visible and in front starts its minute.
    void UpdateCountdown(const Clocks& clocks);
    void UpdateTip(const Clocks& clocks);
    void AimTimer(const Clocks& clocks);
    void RequestPower(const Request& request);
    // A sleep's call came back (after the wake, or at once where it failed).
    void OnSuspendDone(bool done);
    // The request did not end the session: the program goes on, and says so for an hour.
    void RequestUnfinished(RequestOutcome outcome);
    void ShowStatus(const Clocks& clocks);
    void LoadRunAtLogonState();
    void Check1_Click();
    HBRUSH OnCtlColor(HDC dc, HWND control);

    // SettingsDialogHost
    HWND HostWindow() const override { return hwnd_; }
    HICON HostIcon(bool small) const override { return small ? iconSmall_ : iconLarge_; }
    void ScheduleSaved(PowerAction action) override;

    // CountdownHost
    void CountdownChosen(CountdownChoice choice, const Request& shown) override;

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HWND label1_ = nullptr;
    HWND label2_ = nullptr;
    // Each action's group, in kPowerActionsInOrder: its frame, 设置… and list, and the lines the list shows.
    struct ActionGroup {
        HWND frame = nullptr;
        HWND command = nullptr;
        HWND list = nullptr;
        std::vector<std::string> lines;
    };
    ActionGroup groups_[kPowerActions];
    HWND check1_ = nullptr;
    HWND status_ = nullptr;

    DialogKeyboard keyboard_;
    UINT secondStartMessage_ = 0;
    UINT reloadMessage_ = 0;
    UINT dpi_ = 96;
    UINT layoutDpi_ = 96;
    bool highContrast_ = false;  // system colours only, no picture  // the monitor's DPI, less where the layout would not fit its work area
    HICON iconLarge_ = nullptr;  // shared icons from LoadImage: not destroyed
    HICON iconSmall_ = nullptr;
    UniqueFont clockFont_;
    UniqueFont buttonFont_;
    UniqueFont listFont_;
    UniqueFont uiFont_;
    UniqueBrush backgroundBrush_;  // the background picture at the current DPI

    ScheduleSet ShutdownSchedule;
    ScheduleSet RestartSchedule;
    ScheduleSet SleepSchedule;
    ScheduleSet* const schedules_[kPowerActions] = {&ShutdownSchedule, &RestartSchedule, &SleepSchedule};
    // Per action, per kind: a policy value that does not read, listed as such.
    bool invalidByPolicy_[kPowerActions][kScheduleKinds] = {};
    std::unique_ptr<clsShutdown> shutdown_;  // made when a schedule first fires
    // Every request's life, from its notice to its end: the window shows what it says.
    Scheduler scheduler_;
    // The record's owner on a thread of its own; what it last said was kept, and whether that is current.
    RecordKeeper keeper_;
    RecordTexts keptTexts_;
    bool recordCurrent_ = false;
    bool recordTold_ = false;                 // the keeper's first news came
    std::uint64_t startTickMs_ = 0;
    std::uint32_t waitingTicket_ = 0;         // the submission a request Recording waits for; 0: none
    std::string unfinished_;             // "关机未完成：…" as shown in the window and the tip
    CountdownWindow countdown_{instance_, *this};
    bool started_ = false;         // the start-up sequence is done: ticks may decide
    bool aimed_ = false;           // the timer is aimed at the next moment that matters, not every second
    std::optional<std::uint64_t> resumeTickMs_;  // when the system last woke, as this program heard it
    std::string tip_;              // the icon's tip as last set
    std::int64_t tipMinute_ = -1;  // the minute it was worked out in; -1: to be worked out again
    std::int64_t listMinute_ = -1;            // the minute the lists were drawn for
    Timer Timer1;
    SettingsDialog Form2{PowerAction::Shutdown, *this};
    SettingsDialog Form3{PowerAction::Restart, *this};
    SettingsDialog Form4{PowerAction::Sleep, *this};
    SettingsDialog* const dialogs_[kPowerActions] = {&Form2, &Form3, &Form4};
};

}  // namespace ts
