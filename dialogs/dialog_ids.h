// Control ids of the settings dialogs (the same in both) and of their "in N minutes" input; the end-to-end
// driver finds controls by them.
#pragma once

namespace ts {

// TextN is 2000 + N, CheckN 2100 + N, CommandN 2300 + N, LabelN 2400 + N.
constexpr int kDialogTextIdBase = 2000;
constexpr int kDialogCheckIdBase = 2100;
constexpr int kDialogCommandIdBase = 2300;
constexpr int kDialogLabelIdBase = 2400;

constexpr int DialogTextId(int n) { return kDialogTextIdBase + n; }
constexpr int DialogCheckId(int n) { return kDialogCheckIdBase + n; }
constexpr int DialogCommandId(int n) { return kDialogCommandIdBase + n; }
constexpr int DialogLabelId(int n) { return kDialogLabelIdBase + n; }

constexpr int kIdCombo1 = 2200;         // weekday
// Beside each row an administrator's policy sets: "由管理员设置", hidden otherwise; + the row's check box number.
constexpr int kDialogPolicyMarkIdBase = 2500;
constexpr int DialogPolicyMarkId(int check) { return kDialogPolicyMarkIdBase + check; }
constexpr int kIdDialogOk = 2302;       // Command2 确定, the default button
constexpr int kIdDialogCancel = 2303;   // Command3 取消
constexpr int kIdDialogMinutesFromNow = 2304;  // Command4 多少分钟后…
// The sleep dialog's mode: RadioN is 2700 + N (1 睡眠, 2 休眠); Label14 says why 休眠 cannot be chosen.
constexpr int kDialogRadioIdBase = 2700;
constexpr int DialogRadioId(int n) { return kDialogRadioIdBase + n; }
constexpr int kIdSleepRadio = 2701;
constexpr int kIdHibernateRadio = 2702;
constexpr int kIdHibernationNote = 2414;

// The input's TextN is 2600 + N, LabelN 2610 + N, CommandN 2620 + N (see kMinutesInputControls).
constexpr int kMinutesTextIdBase = 2600;
constexpr int kMinutesLabelIdBase = 2610;
constexpr int kMinutesCommandIdBase = 2620;
constexpr int kIdMinutesField = 2601;
constexpr int kIdMinutesOk = 2625;
constexpr int kIdMinutesCancel = 2626;

// Window class of the settings dialogs, unique to this program.
constexpr wchar_t kSettingsDialogClassName[] = L"TimedShutdown.SettingsDialog";
constexpr wchar_t kMinutesInputClassName[] = L"TimedShutdown.MinutesInput";

}  // namespace ts
