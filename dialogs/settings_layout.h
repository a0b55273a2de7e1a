// Where the settings dialog and its "in N minutes" input put their controls, in twips, and the check
// that no label covers a control. Pure: no <windows.h>.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "schedule/schedule.h"

namespace ts {

constexpr int kSettingsClientWidthTwips = 5040;
constexpr int kSettingsClientHeightTwips = 7905;

enum class ControlKind { Check, Text, Label, Combo, Button, PolicyMark, Radio };

// `number` is the N of CheckN, TextN, LabelN, CommandN.
struct ControlSpec {
    ControlKind kind;
    int number;
    int left, top, width, height;
    const char* text;  // UTF-8; labels and buttons (check box captions come from the action)
    int maxLength;     // text fields; 0 for no limit
};

// The controls in tab order, top to bottom. A label's rectangle ends where the field beside it begins:
// a static control paints its whole rectangle, so one reaching into a field paints over the field.
inline constexpr ControlSpec kSettingsControls[] = {
    {ControlKind::Check, 1, 240, 240, 1455, 375, nullptr, 0},
    // Fills the one-off row from now; beyond its policy mark, which may say the row is locked.
    {ControlKind::Button, 4, 3600, 240, 1320, 375, "多少分钟后…", 0},
    {ControlKind::Text, 12, 480, 720, 1215, 375, nullptr, 4},
    {ControlKind::Label, 9, 1800, 840, 375, 255, "年", 0},
    {ControlKind::Text, 13, 2280, 720, 615, 375, nullptr, 2},
    {ControlKind::Label, 12, 3000, 840, 240, 255, "月", 0},
    {ControlKind::Text, 14, 3240, 720, 615, 375, nullptr, 2},
    {ControlKind::Label, 13, 4080, 840, 375, 255, "日", 0},
    {ControlKind::Text, 10, 480, 1320, 1215, 375, nullptr, 2},
    {ControlKind::Label, 11, 2040, 1440, 375, 255, "点", 0},
    {ControlKind::Text, 11, 2640, 1320, 1215, 375, nullptr, 2},
    {ControlKind::Label, 10, 4080, 1440, 375, 255, "分", 0},
    {ControlKind::Check, 2, 240, 1920, 1455, 495, nullptr, 0},
    {ControlKind::Text, 2, 480, 2520, 1215, 375, nullptr, 2},
    {ControlKind::Label, 1, 2040, 2640, 375, 255, "点", 0},
    {ControlKind::Text, 3, 2640, 2520, 1215, 375, nullptr, 2},
    {ControlKind::Label, 2, 4080, 2640, 375, 255, "分", 0},
    {ControlKind::Check, 3, 240, 3000, 1455, 495, nullptr, 0},
    {ControlKind::Combo, 1, 480, 3600, 1215, 300, nullptr, 0},
    {ControlKind::Text, 4, 480, 4080, 1215, 375, nullptr, 2},
    {ControlKind::Label, 3, 2040, 4200, 375, 255, "点", 0},
    {ControlKind::Text, 5, 2640, 4080, 1215, 375, nullptr, 2},
    {ControlKind::Label, 4, 4080, 4200, 375, 255, "分", 0},
    {ControlKind::Check, 4, 240, 4560, 1455, 495, nullptr, 0},
    {ControlKind::Text, 6, 480, 5160, 1215, 375, nullptr, 2},
    {ControlKind::Label, 7, 2040, 5280, 375, 255, "号", 0},
    {ControlKind::Text, 7, 480, 5640, 1215, 375, nullptr, 2},
    {ControlKind::Label, 5, 2040, 5760, 375, 255, "点", 0},
    {ControlKind::Text, 8, 2640, 5640, 1215, 375, nullptr, 2},
    {ControlKind::Label, 6, 4080, 5760, 375, 255, "分", 0},
    // Ends where its policy mark begins: a check box paints its whole rectangle too.
    {ControlKind::Check, 5, 240, 6120, 2640, 495, nullptr, 0},
    {ControlKind::Text, 9, 480, 6720, 1215, 375, nullptr, 0},
    {ControlKind::Label, 8, 2040, 6840, 615, 255, "分钟", 0},
    {ControlKind::Button, 2, 1440, 7320, 1215, 375, "确定", 0},
    {ControlKind::Button, 3, 3120, 7320, 1215, 375, "取消", 0},
    // Right of each row's check box caption; shown only for a row a policy sets.
    {ControlKind::PolicyMark, 1, 1800, 300, 1680, 255, nullptr, 0},
    {ControlKind::PolicyMark, 2, 1800, 2040, 2760, 255, nullptr, 0},
    {ControlKind::PolicyMark, 3, 1800, 3120, 2760, 255, nullptr, 0},
    {ControlKind::PolicyMark, 4, 1800, 4680, 2760, 255, nullptr, 0},
    {ControlKind::PolicyMark, 5, 2880, 6240, 1680, 255, nullptr, 0},
};

// The sleep dialog has one row more, 睡眠 or 休眠 for all its schedules, between the five rows and the
// buttons, which move down by it: Radio1 睡眠, Radio2 休眠, Label14 why 休眠 cannot be chosen here, and
// PolicyMark6 where an administrator chose.
constexpr int kSleepModeRowTwips = 600;
inline constexpr ControlSpec kSleepModeControls[] = {
    {ControlKind::Radio, 1, 240, 7320, 975, 375, "睡眠", 0},
    {ControlKind::Radio, 2, 1320, 7320, 975, 375, "休眠", 0},
    {ControlKind::Label, 14, 2400, 7380, 2520, 255, nullptr, 0},
    {ControlKind::PolicyMark, 6, 2400, 7380, 2520, 255, nullptr, 0},
};
// The longest text Label14 shows.
constexpr char kLongestHibernationNote[] = "这台电脑关闭了休眠";

// The controls of an action's dialog in tab order, and its client height.
std::vector<ControlSpec> SettingsControls(PowerAction action);
int SettingsClientHeightTwips(PowerAction action);

// The "in N minutes" input: a number field, four quick choices, 确定 and 取消, in tab order. Its
// own numbering: Text1 the minutes, Label1 and Label2, Command1 to Command4 the quick choices (in the
// order of kQuickMinutes), Command5 确定, Command6 取消.
constexpr int kMinutesInputClientWidthTwips = 4680;
constexpr int kMinutesInputClientHeightTwips = 2520;
inline constexpr ControlSpec kMinutesInputControls[] = {
    {ControlKind::Text, 1, 240, 240, 1215, 375, nullptr, 4},
    {ControlKind::Label, 1, 1560, 360, 1620, 255, "分钟（1 到 1440）", 0},
    {ControlKind::Button, 1, 240, 855, 960, 375, "30 分钟", 0},
    {ControlKind::Button, 2, 1320, 855, 960, 375, "60 分钟", 0},
    {ControlKind::Button, 3, 2400, 855, 960, 375, "90 分钟", 0},
    {ControlKind::Button, 4, 3480, 855, 960, 375, "120 分钟", 0},
    {ControlKind::Label, 2, 240, 1410, 4200, 255, "时间填入设置窗口，在那里点“确定”后生效。", 0},
    {ControlKind::Button, 5, 1890, 1905, 1215, 375, "确定", 0},
    {ControlKind::Button, 6, 3225, 1905, 1215, 375, "取消", 0},
};
inline constexpr int kQuickMinutes[] = {30, 60, 90, 120};
// What the field holds when the input opens.
inline constexpr int kMinutesInputFirstValue = 90;

// What assistive technology calls a field of the settings dialog, which the unit beside it cannot say
// alone: its row's caption and its unit ("每天定时关机 点", "每周定时关机 星期几"). "" for other controls.
std::string AccessibleFieldName(PowerAction action, const ControlSpec& c);
// The minutes field of the input: the question the window asks, and its unit.
std::string AccessibleMinutesName(const std::string& verb);
// A button of the sleep dialog's mode row: the row, the choice, and in brackets `why` where one is given
// (the administrator's mark, or why 休眠 cannot be chosen): "睡眠方式 休眠（由管理员设置）".
std::string AccessibleModeName(bool hibernate, const std::string& why);

// What a policy mark says: the row is set by a policy, or the policy's value does not read (the row is
// off, and says why).
constexpr char kPolicyMark[] = "由管理员设置";
constexpr char kInvalidPolicyMark[] = "由管理员设置：无效";

// What is wrong with a layout, one line per fault, none when it is sound: a label or policy mark whose
// rectangle meets a field, check box, weekday box or button (it would paint over it), and a label, mark,
// check box or button whose text, in the dialog's 9-point interface font, does not fit its rectangle
// (clipped to keep off its neighbour, it would lose part of its text). Check box captions are given, five of an
// action; `markText` is the longest text a policy mark shows.
std::vector<std::string> LayoutFaults(const std::vector<ControlSpec>& controls,
                                      const std::vector<std::string>& checkCaptions, const std::string& markText);

}  // namespace ts
