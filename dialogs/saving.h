// The settings dialog's data without the window: filling it from the settings file, the ranges
// applied on OK, and what a save writes. Pure: no <windows.h>.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "schedule/datetime_text.h"
#include "schedule/policy.h"
#include "schedule/schedule.h"

namespace ts {

// The eight keys of an action's section in their order, each with a value.
using SectionValues = std::vector<std::pair<std::string, std::string>>;

// The dialog's fields by their control numbers: text[2]..text[14] for Text2..Text14,
// checked[1]..checked[5] for Check1..Check5, and the weekday box.
struct DialogFields {
    std::string text[15];
    bool checked[6] = {};
    std::string weekday;
    // Rows written back as the file holds them, whatever their fields say: keepStored[1]..[5] by check
    // box, and the section's eight values as read when the dialog opened.
    bool keepStored[6] = {};
    SectionValues stored;
    // Rows an administrator's policy sets: shown as the policy has them, locked, and always written back
    // as the file holds them; policyInvalid when the policy's value does not read, so the row is off.
    bool byPolicy[6] = {};
    bool policyInvalid[6] = {};
    // Rows the user changed since the dialog opened (its check box, a field, the weekday): the only ones
    // an OK writes. Set by KeepUntouchedRows.
    bool touched[6] = {};
};

// One row of the dialog: its check box, the fields it switches (0 ends the list), whether the weekday
// box is one of them, and its keys among the eight of SaveValues.
struct DialogRow {
    int check;
    int texts[5];
    bool weekday;
    int firstKey;
    int keyCount;
};
inline constexpr DialogRow kDialogRows[] = {
    {1, {10, 11, 12, 13, 14}, false, 0, 2}, {2, {2, 3}, false, 2, 1}, {3, {4, 5}, true, 3, 2},
    {4, {6, 7, 8}, false, 5, 2},            {5, {9}, false, 7, 1},
};

// The design values: hour 23, minute 0, day 1, 480 minutes, year 2010, weekday 周日, all off.
DialogFields DesignFields();

// The fields as the dialog opens: today's date in the one-off date (month and day with two
// digits, as the number rule then reduces them), then each schedule of the action's section as
// start-up loads it. Only a schedule that can still fire is ticked, showing exactly what start-up
// took (a stored day 1.5 shows 2); a schedule that cannot opens unticked at its design values, so an
// OK without an edit never arms one. A schedule beyond the ranges (a year after 2100, more than 20000
// minutes) shows what start-up took and is kept as stored, so that OK does not move it either.
DialogFields FieldsFromSettings(PowerAction action, const KeyReader& read, const CalendarDate& today);
// The same where a policy sets some kinds: `effective` is the file's schedules merged with it
// (MergePolicy). Its rows show the policy's schedule and are kept as the file holds them.
DialogFields FieldsFromSettings(PowerAction action, const KeyReader& read, const CalendarDate& today,
                                const EffectiveSchedules& effective);

// The fields at OK, `shown` as the controls hold them, take what the file held from `opened`, the fields
// as the controls held them once filled. A row kept at opening stays kept while its check box, fields
// and weekday are as they opened; an edit of it ends that, and the ranges apply to it as to any row.
// A policy's row stays kept whatever it shows.
void KeepUntouchedRows(DialogFields& shown, const DialogFields& opened);

// The section's eight keys in SaveValues' order, as `read` gives them.
SectionValues ReadSection(PowerAction action, const KeyReader& read);

// What an OK writes: the section's eight keys from the dialog, as SaveValues has them, except a row the
// user did not touch whose keys another writer changed since the dialog opened (a command, the other
// dialog, a copy in another session): that row is written as the file holds it `now`. A touched row
// whose keys `now` holds otherwise than at opening, and otherwise than this save would write them, is a
// conflict: the user decides between the two.
struct SavePlan {
    SectionValues write;         // in the section's order
    std::vector<int> conflicts;  // check numbers of the conflicting rows
};
// `fields` after KeepUntouchedRows and ApplyRanges; `now` the section's eight values as the file holds
// them now, in SaveValues' order.
SavePlan PlanSave(PowerAction action, const DialogFields& fields, const SectionValues& now);
// The one-off's pass key (ActionInfo::keyOncePass) joins a plan where the user touched the one-off row:
// `pass` as the row means it ("" for a time typed by hand), where either it or the file's value
// `passNow` is not empty. An untouched row keeps the file's pass with its date and time.
void AddOncePass(SavePlan& plan, const DialogFields& fields, PowerAction action, const std::string& pass,
                 const std::string& passNow);

// The plan with one row's keys as the file holds them `now`: the file keeps what it holds for it.
void LeaveOutRow(SavePlan& plan, PowerAction action, int check, const SectionValues& now);
// A conflict told to the user: the row's caption and its values in the file now.
std::string ConflictText(PowerAction action, const SavePlan& plan, const SectionValues& now);

// True when the weekly schedule is ticked with a weekday text that start-up would not recognise
// (its first two characters are not one of the seven names): saved, it would be listed but never fire.
bool HasUnknownWeekday(const DialogFields& fields);

// Brings every field into its range, in the fixed order, with the month-length step after the
// one-off day. Each field is held to its lower bound, then to its upper bound; corrected fields
// get the bound as plain decimal text. The fields of kept rows stay as they are.
void ApplyRanges(DialogFields& fields, int currentYear);

// The eight keys of the action's section in their order, with the values of this save: empty
// for a schedule that is off, the stored values for a kept row. Fractions (only pasted ones) are
// written as their whole part, so the file never holds a value that does not read back.
SectionValues SaveValues(PowerAction action, const DialogFields& fields);

// What a failed save says, wherever it was made: the file and the reason.
std::string SaveFailureText(const std::string& path, const std::string& reason);

// The minutes the "in N minutes" input holds, when they are a whole number from 1 to 1440; the field
// follows the number rule, so a fraction or a number out of range can stand there.
std::optional<int> MinutesInField(const std::string& text);

}  // namespace ts
