/*
 * Carries one action's schedules from its settings section into the dialog's fields and works out
 * what an OK writes back. The section as first read stays with the fields as a baseline. At OK,
 * KeepUntouchedRows comes first, then ApplyRanges, then PlanSave, which compares baseline, fields
 * and the section as it stands now. A row changed on both sides becomes a conflict, which
 * ConflictText words for the user and LeaveOutRow settles in the file's favour. kDialogRows ties
 * check boxes, field numbers and key positions together.
 */
#include "dialogs/saving.h"

#include <cmath>
#include <cstdio>

#include "dialogs/numberrule.h"
#include "schedule/in_force.h"
#include "schedule/minutes_from_now.h"

namespace ts {

namespace {

// Upper bounds of the year and of the minutes after start: an edited row is held to them.
constexpr int kLastYear = 2100;
constexpr int kMostBootMinutes = 20000;

// Both bounds belong to the range; the field is an index into DialogFields::text.
struct Range {
    int field;
    double low;
    double high;
};

// The whole number a field holds; the ranges leave values in bounds, fractions are cut off.
long long WholeValue(const std::string& text) {
    double v = std::floor(ReadNumericValue(text));
    // Held to 15 digits before the cast, because converting a double beyond the range of long long
    // is undefined; an infinite value from a huge exponent ends here too.
    if (v > 1e15) v = 1e15;
    if (v < -1e15) v = -1e15;
    return static_cast<long long>(v);
}

std::string TwoDigits(long long v) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02lld", v);
    return buffer;
}

std::string DateValue(const DialogFields& f) {
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%04lld-%02lld-%02lld", WholeValue(f.text[12]), WholeValue(f.text[13]),
                  WholeValue(f.text[14]));
    return buffer;
}

std::string TimeValue(const DialogFields& f, int hourField, int minuteField) {
    return TwoDigits(WholeValue(f.text[hourField])) + ":" + TwoDigits(WholeValue(f.text[minuteField]));
}

std::string WholeText(const std::string& text) { return FormatNumber(static_cast<double>(WholeValue(text))); }

void PutTime(DialogFields& f, const TimeOfDay& time, int hourField, int minuteField) {
    f.text[hourField] = std::to_string(time.hour);
    f.text[minuteField] = std::to_string(time.minute);
}

// The section's keys, every value empty.
SectionValues EmptySection(PowerAction action) {
    // The order is fixed: SaveValues fills these by position and kDialogRows names them by
    // firstKey, so moving an entry would put values under the wrong keys.
    const ActionInfo& info = Info(action);
    return {{info.keyOnceDate, ""},      {info.keyOnceTime, ""},   {info.keyDaily, ""},
            {info.keyWeeklyDayName, ""}, {info.keyWeeklyTime, ""}, {info.keyMonthlyDay, ""},
            {info.keyMonthlyTime, ""},   {info.keyBootMinutes, ""}};
}

// Fields are compared as text, so "1" and "01" count as different. Both sides therefore have to
// come from the controls, after the number rule has reduced them.
bool SameRow(const DialogFields& a, const DialogFields& b, const DialogRow& row) {
    if (a.checked[row.check] != b.checked[row.check]) return false;
    if (row.weekday && a.weekday != b.weekday) return false;
    for (int text : row.texts) {
        if (text != 0 && a.text[text] != b.text[text]) return false;
    }
    return true;
}

bool Before(const CalendarDate& a, const CalendarDate& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

}  // namespace

DialogFields DesignFields() {
    // The stored section stays empty here, which SaveValues takes as having nothing to keep.
    DialogFields f;
    f.text[12] = "2010";
    f.text[13] = "1";
    f.text[14] = "1";
    f.text[10] = "23";
    f.text[11] = "0";
    f.text[2] = "23";
    f.text[3] = "0";
    f.text[4] = "23";
    f.text[5] = "0";
    f.text[6] = "1";
    f.text[7] = "23";
    f.text[8] = "0";
    f.text[9] = "480";
    f.weekday = "周日";
    return f;
}

DialogFields FieldsFromSettings(PowerAction action, const KeyReader& read, const CalendarDate& today) {
    return FieldsFromSettings(action, read, today, MergePolicy(action, ActionPolicy{}, read));
}

DialogFields FieldsFromSettings(PowerAction action, const KeyReader& read, const CalendarDate& today,
                                const EffectiveSchedules& effective) {
    DialogFields f = DesignFields();
    f.text[12] = std::to_string(today.year);
    f.text[13] = TwoDigits(today.month);
    f.text[14] = TwoDigits(today.day);

    // The reading start-up makes, not a second one of the raw text: what the dialog shows is what fires.
    const ScheduleSet& set = effective.set;
    const SchedulesInForce s = ReadInForce(set);
    // A one-off before today is spent.
    if (s.once && !Before(s.onceDate, today)) {
        // Only the dates were compared, so a one-off dated today is ticked whatever its hour.
        f.checked[1] = true;
        f.text[12] = std::to_string(s.onceDate.year);
        f.text[13] = std::to_string(s.onceDate.month);
        f.text[14] = std::to_string(s.onceDate.day);
        PutTime(f, s.onceTime, 10, 11);
        // The year's range would bring it forward to 2100.
        f.keepStored[1] = s.onceDate.year > kLastYear;
    }
    if (s.daily) {
        f.checked[2] = true;
        PutTime(f, s.dailyTime, 2, 3);
    }
    if (s.weekly) {
        f.checked[3] = true;
        f.weekday = set.WeeklyDayName;
        PutTime(f, s.weeklyTime, 4, 5);
    }
    if (s.monthly) {
        f.checked[4] = true;
        f.text[6] = std::to_string(s.monthDay);
        PutTime(f, s.monthlyTime, 7, 8);
    }
    if (s.boot) {
        f.checked[5] = true;
        f.text[9] = std::to_string(s.bootMinutes);
        // The range would save its bound, which fires sooner.
        f.keepStored[5] = s.bootMinutes > kMostBootMinutes;
    }
    for (const DialogRow& row : kDialogRows) {
        // The merged schedules count their kinds from 0 and the check boxes from 1, so Check4 is
        // kind 3.
        const int kind = row.check - 1;
        if (!effective.byPolicy[kind]) continue;
        f.byPolicy[row.check] = true;
        f.policyInvalid[row.check] = effective.invalid[kind];
        // The fields now show the policy's schedule; without this mark a save would copy it into
        // the file. It is set after the rows above were filled, so it holds for a policy's row
        // whatever they decided.
        f.keepStored[row.check] = true;
    }
    // Read from the file itself and not from the merged schedules: kept rows are written from it,
    // and PlanSave measures later changes against it.
    f.stored = ReadSection(action, read);
    return f;
}

SectionValues ReadSection(PowerAction action, const KeyReader& read) {
    SectionValues values = EmptySection(action);
    for (auto& [key, value] : values) value = read(Info(action).section, key);
    return values;
}

// Has to run before ApplyRanges, since a field corrected there would differ from its opening text
// and pass for an edit by the user.
void KeepUntouchedRows(DialogFields& shown, const DialogFields& opened) {
    shown.stored = opened.stored;
    for (const DialogRow& row : kDialogRows) {
        const int c = row.check;
        shown.byPolicy[c] = opened.byPolicy[c];
        shown.policyInvalid[c] = opened.policyInvalid[c];
        // A one-off in 2150 opens as kept. Changing only its minute makes the row differ, so it is
        // no longer kept, counts as touched, and ApplyRanges brings its year down to 2100.
        shown.keepStored[c] = opened.byPolicy[c] || (opened.keepStored[c] && SameRow(shown, opened, row));
        shown.touched[c] = !opened.byPolicy[c] && !SameRow(shown, opened, row);
    }
}

SavePlan PlanSave(PowerAction action, const DialogFields& f, const SectionValues& now) {
    SavePlan plan;
    const SectionValues values = SaveValues(action, f);
    // A section with fewer than eight values reads as empty at the end, so comparing never runs
    // past it.
    auto held = [](const SectionValues& section, int k) {
        return k < static_cast<int>(section.size()) ? section[k].second : std::string();
    };
    for (const DialogRow& row : kDialogRows) {
        // Say the row opened at 23:00 and the file now has 22:00. Saving 21:00 from a touched row
        // sets both flags and is a conflict; saving 22:00 leaves the second one false, as both
        // sides agree and there is nothing to ask.
        bool changedUnderneath = false;
        bool differs = false;
        for (int k = row.firstKey; k < row.firstKey + row.keyCount; ++k) {
            changedUnderneath = changedUnderneath || held(now, k) != held(f.stored, k);
            differs = differs || held(now, k) != values[k].second;
        }
        // A row nobody touched here but another writer changed since the dialog opened keeps that change.
        // Every other untouched row is written from the dialog as before: a value that never fires goes,
        // a kept row stays as stored.
        const bool keepFile = !f.touched[row.check] && changedUnderneath;
        // The rows cover positions 0 to 7 without a gap, so the plan holds all eight keys in the
        // section's order.
        for (int k = row.firstKey; k < row.firstKey + row.keyCount; ++k) {
            plan.write.emplace_back(values[k].first, keepFile ? held(now, k) : values[k].second);
        }
        // The plan already carries the dialog's values for a conflicting row, so choosing the
        // dialog needs no further step; choosing the file takes LeaveOutRow.
        if (f.touched[row.check] && changedUnderneath && differs) plan.conflicts.push_back(row.check);
    }
    return plan;
}

void AddOncePass(SavePlan& plan, const DialogFields& fields, PowerAction action, const std::string& pass,
                 const std::string& passNow) {
    // With both empty the key is left out of the plan. An empty new pass over a filled one in the
    // file is still written, so that the old pass does not stay beside the new time.
    if (!fields.touched[1] || (pass.empty() && passNow.empty())) return;
    plan.write.emplace_back(Info(action).keyOncePass, pass);
}

// Call it after AddOncePass, or the pass would join the plan again beside the file's own date and
// time. It removes the row from plan.conflicts, so a caller must not be looping over that list
// meanwhile.
void LeaveOutRow(SavePlan& plan, PowerAction action, int check, const SectionValues& now) {
    const SectionValues keys = EmptySection(action);
    // The one-off's pass goes with it: the file's stays.
    if (check == 1) {
        const std::string pass = Info(action).keyOncePass;
        for (std::size_t i = 0; i < plan.write.size(); ++i) {
            if (plan.write[i].first != pass) continue;
            plan.write.erase(plan.write.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    const DialogRow& row = kDialogRows[check - 1];
    for (int k = row.firstKey; k < row.firstKey + row.keyCount; ++k) {
        // The keys stay in the plan and take the file's present values; they are found by name,
        // not by position.
        for (auto& [key, value] : plan.write) {
            if (key == keys[k].first) value = k < static_cast<int>(now.size()) ? now[k].second : std::string();
        }
    }
    for (std::size_t i = 0; i < plan.conflicts.size(); ++i) {
        if (plan.conflicts[i] != check) continue;
        plan.conflicts.erase(plan.conflicts.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
}

std::string ConflictText(PowerAction action, const SavePlan& plan, const SectionValues& now) {
    std::string rows;
    for (int check : plan.conflicts) {
        const DialogRow& row = kDialogRows[check - 1];
        // Filled values are joined by a blank, as in "周日 23:00"; a row whose keys are all empty is
        // told as not set.
        std::string there;
        for (int k = row.firstKey; k < row.firstKey + row.keyCount; ++k) {
            const std::string value = k < static_cast<int>(now.size()) ? now[k].second : std::string();
            if (value.empty()) continue;
            there += (there.empty() ? "" : " ") + value;
        }
        rows += std::string("“") + Info(action).checkCaptions[check - 1] + "”，现在是" +
                (there.empty() ? std::string("没有设定") : there) + "\n";
    }
    return "这个窗口打开以后，设置文件里的下列定时已在别处改过（例如命令行或另一个设置窗口）：\n\n" + rows +
           "\n是：换成这个窗口里的设置\n否：保留设置文件里的，只保存其他改动\n取消：回到这个窗口";
}

bool HasUnknownWeekday(const DialogFields& f) {
    // A policy's row is left out because its shown weekday is not what gets saved.
    return f.checked[3] && !f.byPolicy[3] && WeekdayFromName(f.weekday) == 0;
}

void ApplyRanges(DialogFields& f, int currentYear) {
    // Indexed by field number. The zeros that end a row's list mark entry 0, which no range uses.
    bool kept[15] = {};
    for (const DialogRow& row : kDialogRows) {
        if (!f.keepStored[row.check]) continue;
        for (int text : row.texts) kept[text] = true;
    }
    // Both bounds, always: a lower bound above the upper one (a current year past 2100) ends at the upper.
    auto clamp = [&f, &kept](const Range& r) {
        if (kept[r.field]) return;
        // A field within its bounds keeps its text, fraction included: 22.5 hours stays here and
        // SaveValues cuts it to 22, while 23.5 is above 23 and becomes 23.
        if (ReadNumericValue(f.text[r.field]) < r.low) f.text[r.field] = FormatNumber(r.low);
        if (ReadNumericValue(f.text[r.field]) > r.high) f.text[r.field] = FormatNumber(r.high);
    };
    clamp({12, static_cast<double>(currentYear), kLastYear});
    clamp({13, 1, 12});
    clamp({14, 1, 31});
    // Month length, on the whole numbers of the date fields as they now stand.
    const long long year = WholeValue(f.text[12]);
    const long long month = WholeValue(f.text[13]);
    const long long day = WholeValue(f.text[14]);
    // Year and month have to be in range by now, as they choose the length: day 31 in February
    // 2025 becomes 28. A length of 0 or less leaves the day alone.
    const int last = DaysInMonth(static_cast<int>(year), static_cast<int>(month));
    if (!kept[14] && last > 0 && day > last) f.text[14] = std::to_string(last);
    // The monthly day may go up to 31 whatever the month, since it belongs to no particular one.
    const Range rest[] = {{10, 0, 23}, {11, 0, 59}, {2, 0, 23}, {3, 0, 59}, {4, 0, 23}, {5, 0, 59},
                          {6, 1, 31},  {7, 0, 23},  {8, 0, 59}, {9, 0, kMostBootMinutes}};
    for (const Range& r : rest) clamp(r);
}

SectionValues SaveValues(PowerAction action, const DialogFields& f) {
    SectionValues v = EmptySection(action);
    if (f.checked[1]) {
        v[0].second = DateValue(f);
        v[1].second = TimeValue(f, 10, 11);
    }
    if (f.checked[2]) v[2].second = TimeValue(f, 2, 3);
    if (f.checked[3]) {
        v[3].second = f.weekday;
        v[4].second = TimeValue(f, 4, 5);
    }
    if (f.checked[4]) {
        v[5].second = WholeText(f.text[6]);
        v[6].second = TimeValue(f, 7, 8);
    }
    if (f.checked[5]) v[7].second = WholeText(f.text[9]);
    // Without a full set of stored values there is nothing to keep, and the loop below would index
    // past its end.
    if (f.stored.size() != v.size()) return v;
    for (const DialogRow& row : kDialogRows) {
        if (!f.keepStored[row.check]) continue;
        // Comes last so that it replaces what the fields gave, even for a row that is not ticked.
        for (int k = row.firstKey; k < row.firstKey + row.keyCount; ++k) v[k].second = f.stored[k].second;
    }
    return v;
}

std::string SaveFailureText(const std::string& path, const std::string& reason) {
    return "无法保存设置。\n\n文件：" + path + "\n原因：" + reason;
}

// Nothing is rounded or brought into range: "1.5" and an empty field, which reads as 0, both give
// no value, while "1e2" gives 100. The bounds are tested before the cast, so the value fits an
// int.
std::optional<int> MinutesInField(const std::string& text) {
    const double value = ReadNumericValue(text);
    if (value < kFewestMinutesFromNow || value > kMostMinutesFromNow || value != std::floor(value)) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace ts
