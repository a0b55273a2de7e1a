/*
 * Exercises the settings dialog's round trip: FieldsFromSettings fills the fields from stored
 * text, a case may edit them, KeepUntouchedRows marks the rows to write back as stored,
 * ApplyRanges clamps the rest, and SaveValues or PlanSave produces the section's eight key and
 * value pairs. MemoryFile plays the settings file, and Firing runs the scheduler to compare what
 * fires before and after a save. Check boxes 1 to 5 are the one-off, daily, weekly, monthly and
 * minutes-after-start rows. Their texts are 12 to 14 with 10 and 11, then 2 and 3, 4 and 5, 6 to
 * 8, and 9.
 */
#include "dialogs/saving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "schedule/listlines.h"
#include "schedule/scheduler.h"
#include "schedule/tick.h"

namespace ts {
namespace {

// Ticks all five rows on top of the design values, because an unticked row saves as empty text and
// would hide the result of the clamping.
DialogFields AllOn() {
    DialogFields f = DesignFields();
    for (int i = 1; i <= 5; ++i) f.checked[i] = true;
    return f;
}

struct DateCase {
    const char* year;
    const char* month;
    const char* day;
    const char* saved;
};

// The year is held between the given current year and 2100, the month to 1 to 12 and the day to
// the length of the resulting month. The month has to be settled before the day: 2024-13-40 first
// becomes month 12, which then allows day 31. 2100 is not a leap year, so its February ends on the
// 28th.
TEST(Saving, OneOffDateIsBroughtIntoRange) {
    const DateCase cases[] = {
        {"2009", "5", "1", "2024-05-01"}, {"2150", "5", "1", "2100-05-01"}, {"2024", "4", "31", "2024-04-30"},
        {"2024", "2", "31", "2024-02-29"}, {"2025", "2", "30", "2025-02-28"}, {"2025", "2", "29", "2025-02-28"},
        {"2024", "0", "0", "2024-01-01"},  {"2024", "13", "40", "2024-12-31"}, {"2100", "2", "29", "2100-02-28"},
        {"2024", "1", "5", "2024-01-05"},  {"2024", "-3", "15", "2024-01-15"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "-" + c.month + "-" + c.day);
        DialogFields f = AllOn();
        f.text[12] = c.year;
        f.text[13] = c.month;
        f.text[14] = c.day;
        ApplyRanges(f, 2024);
        // The first pair is the one-off date, padded to two digits for month and day.
        EXPECT_EQ(SaveValues(PowerAction::Shutdown, f)[0].second, c.saved);
    }
    // With the current year past 2100 the lower bound lifts a year above the upper one, which then holds.
    for (const char* year : {"2009", "2120", "2200"}) {
        SCOPED_TRACE(std::string(year) + " in 2150");
        DialogFields f = AllOn();
        f.text[12] = year;
        ApplyRanges(f, 2150);
        EXPECT_EQ(f.text[12], "2100");
    }
}

TEST(Saving, TimesDaysAndMinutesAreBroughtIntoRange) {
    DialogFields f = AllOn();
    f.text[10] = "24";
    f.text[11] = "75";
    f.text[2] = "9";
    f.text[3] = "5";
    f.text[4] = "-1";
    f.text[5] = "59";
    f.text[6] = "0";
    f.text[7] = "0";
    f.text[8] = "0";
    f.text[9] = "30000";
    f.weekday = "周五";
    // Clamping rewrites the fields themselves without padding: hour "-1" becomes "0" here, and
    // only the saved text reads "00:59".
    ApplyRanges(f, 2024);
    EXPECT_EQ(f.text[10], "23");
    EXPECT_EQ(f.text[11], "59");
    EXPECT_EQ(f.text[4], "0");
    EXPECT_EQ(f.text[6], "1");
    EXPECT_EQ(f.text[9], "20000");
    const SectionValues v = SaveValues(PowerAction::Restart, f);
    // The order of the pairs is part of what is checked, since other tests pick values by
    // position, such as 2 for the daily time and 7 for the minutes.
    const SectionValues expected = {
        {"定时重启日期", "2024-01-01"}, {"定时重启时间", "23:59"}, {"每天定时重启", "09:05"},
        {"每周定时重启周几", "周五"}, {"每周定时重启时间", "00:59"}, {"每月定时重启日期", "1"},
        {"每月定时重启时间", "00:00"}, {"每次开机X分钟重启", "20000"},
    };
    EXPECT_EQ(v, expected);

    // The opposite ends of the two ranges. The monthly day is limited to 31 whatever the month, as
    // the row names no month, and negative minutes stop at 0.
    DialogFields g = AllOn();
    g.text[6] = "45";
    g.text[9] = "-5";
    ApplyRanges(g, 2024);
    EXPECT_EQ(g.text[6], "31");
    EXPECT_EQ(g.text[9], "0");
}

// An unticked row still produces its keys, with empty values, so saving it clears what the file
// held for that row.
TEST(Saving, SchedulesThatAreOffWriteEmptyValues) {
    DialogFields f = DesignFields();
    f.checked[2] = true;
    const SectionValues v = SaveValues(PowerAction::Shutdown, f);
    ASSERT_EQ(v.size(), 8u);
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].second, i == 2 ? "23:00" : "") << v[i].first;
}

// Fractions are cut off here, not rounded: 7.9 becomes 07 and 30.5 becomes 30. Reading the file is
// different, as there 20000.6 minutes become 20001.
TEST(Saving, PastedFractionsAreWrittenAsWholeNumbers) {
    DialogFields f = AllOn();
    f.text[2] = "0.5";
    f.text[3] = "7.9";
    f.text[9] = "30.5";
    ApplyRanges(f, 2024);
    const SectionValues v = SaveValues(PowerAction::Shutdown, f);
    EXPECT_EQ(v[2].second, "00:07");
    EXPECT_EQ(v[7].second, "30");
}

// A settings file in memory; a key's section follows from its name (关机 or 重启 in it).
class MemoryFile {
public:
    struct Entry {
        const char* key;
        const char* value;
    };
    MemoryFile() = default;
    // Lets a case be written as a braced list. The conversion to a vector leads to the constructor
    // below, so both ways of building the file share one filling loop.
    MemoryFile(std::initializer_list<Entry> entries) : MemoryFile(std::vector<Entry>(entries)) {}
    explicit MemoryFile(const std::vector<Entry>& entries) {
        // The section is worked out from the key and joined to it, so one list can fill both
        // sections. A key given twice keeps its last value.
        for (const Entry& e : entries) values_[SectionOf(e.key) + "/" + e.key] = e.value;
    }
    // The returned reader points at this object, so the MemoryFile must outlive it; a temporary is
    // enough when the reader is used within the same full expression. It looks values up at each
    // call and therefore sees a later Save. A missing key reads as empty text, the same as a key
    // stored empty.
    KeyReader Reader() const {
        return [this](const std::string& section, const std::string& key) {
            auto it = values_.find(section + "/" + key);
            return it == values_.end() ? std::string() : it->second;
        };
    }
    // Only the given keys of this action's section are replaced; everything else in the file
    // stays. The section name from Info must match the one SectionOf returns, or the reader would
    // not find the saved values.
    void Save(PowerAction action, const SectionValues& values) {
        for (const auto& kv : values) values_[std::string(Info(action).section) + "/" + kv.first] = kv.second;
    }

private:
    static std::string SectionOf(const std::string& key) {
        return key.find("关机") != std::string::npos ? "关机" : "重启";
    }
    std::map<std::string, std::string> values_;
};

// Packs the ticks of rows 1 to 5 into one string, so "00100" means that only the weekly row is on
// and a mismatch shows all five at once.
std::string Checks(const DialogFields& f) {
    std::string bits;
    for (int n = 1; n <= 5; ++n) bits += f.checked[n] ? '1' : '0';
    return bits;
}

TEST(Saving, FieldsShowWhatStartUpTookFromTheFile) {
    const CalendarDate today{2026, 5, 7};
    // With nothing stored, no row is ticked and the date fields show today, padded to "05" and
    // "07". A date read from the file is shown without padding, as the next block expects.
    DialogFields f = FieldsFromSettings(PowerAction::Shutdown, MemoryFile().Reader(), today);
    EXPECT_EQ(Checks(f), "00000");
    EXPECT_EQ(f.text[12], "2026");
    EXPECT_EQ(f.text[13], "05");
    EXPECT_EQ(f.text[14], "07");
    EXPECT_EQ(f.text[10], "23");
    EXPECT_EQ(f.text[9], "480");
    EXPECT_EQ(f.weekday, "周日");

    // Each value is in a form that start-up accepts though the dialog would not write it. 9:05 PM
    // is shown as 21 and 5, the seconds of 07:30:45 are dropped, and both 1.5 and 2.5 round to 2,
    // the even neighbour. The last key belongs to the restart section and must not reach the
    // shutdown fields.
    const MemoryFile file = {{"定时关机日期", "2027年5月1日"}, {"定时关机时间", "9:05 PM"}, {"每天定时关机", "07:30:45"},
                             {"每周定时关机周几", "周三上午"}, {"每周定时关机时间", "08:00"}, {"每月定时关机日期", "1.5"},
                             {"每月定时关机时间", "9:5"},        {"每次开机X分钟关机", " 2.5 "}, {"每天定时重启", "12:00"}};
    f = FieldsFromSettings(PowerAction::Shutdown, file.Reader(), today);
    EXPECT_EQ(Checks(f), "11111");
    const std::pair<int, const char*> shown[] = {{12, "2027"}, {13, "5"}, {14, "1"}, {10, "21"}, {11, "5"}, {2, "7"},
                                                 {3, "30"},    {4, "8"},   {5, "0"},  {6, "2"},   {7, "9"},  {8, "5"},
                                                 {9, "2"}};
    for (const auto& [field, text] : shown) EXPECT_EQ(f.text[field], text) << "Text" << field;
    EXPECT_EQ(f.weekday, "周三上午") << "recognised by its first two characters, shown as stored";

    // The same file seen from the other dialog: just the daily restart at 12:00 is there, so only
    // the second box is ticked.
    f = FieldsFromSettings(PowerAction::Restart, file.Reader(), today);
    EXPECT_EQ(Checks(f), "01000");
    EXPECT_EQ(f.text[2], "12");
    EXPECT_EQ(f.text[3], "0");

    // Rows that cannot fire open off, at their design values and today's date.
    const MemoryFile dead = {{"定时关机日期", "2027-02-30"}, {"定时关机时间", "23:30"}, {"每周定时关机周几", "星期五"},
                             {"每周定时关机时间", "18:30"},  {"每月定时关机日期", "15"}, {"每月定时关机时间", "abc"}};
    f = FieldsFromSettings(PowerAction::Shutdown, dead.Reader(), today);
    EXPECT_EQ(Checks(f), "00000");
    const DialogFields design = DesignFields();
    // A row is taken as a whole or not at all. The weekly time 18:30 and the monthly day 15 are
    // readable by themselves, yet the fields keep the design values because the other half of each
    // row is not.
    for (int n = 2; n <= 11; ++n) EXPECT_EQ(f.text[n], design.text[n]) << "Text" << n;
    EXPECT_EQ(f.text[12] + "-" + f.text[13] + "-" + f.text[14], "2026-05-07");
    EXPECT_EQ(f.weekday, "周日");
}

// A weekday counts when its text begins with one of the seven two-character names, so 周三上午 passes.
// A leading space is not skipped, and 周 alone is too short.
TEST(Saving, OnlyAWeekdayStartUpRecognisesIsSaved) {
    DialogFields f = AllOn();
    const std::pair<const char*, bool> cases[] = {
        {"周日", false}, {"周六", false}, {"周三上午", false}, {"星期五", true}, {"", true},
        {"周", true},    {" 周一", true}, {"Mon", true},
    };
    for (const auto& [weekday, refused] : cases) {
        SCOPED_TRACE(weekday);
        f.weekday = weekday;
        // The fields are reused from case to case, and the end of the previous pass left this box
        // unticked.
        f.checked[3] = true;
        EXPECT_EQ(HasUnknownWeekday(f), refused);
        f.checked[3] = false;
        EXPECT_FALSE(HasUnknownWeekday(f)) << "an unticked weekly row is not looked at";
    }
}

// Every moment from `today` on at which the tick would fire either set, with the test that holds:
// each minute that a time of either pair names, on 63 days from today (every weekday and every day
// of the month) and on each one-off date; and the boot test around each pair's minutes.
class Firing {
public:
    // Collects the moments worth testing from every set passed in. Callers hand over the sets from
    // before and after a save, so a time that exists only on one side is still probed for both.
    Firing(const CalendarDate& today, const std::vector<std::pair<ScheduleSet, ScheduleSet>>& pairs) : today_(today) {
        for (const auto& pair : pairs) {
            for (const ScheduleSet* s : {&pair.first, &pair.second}) {
                for (const std::string* t : {&s->OnceTime, &s->DailyTime, &s->WeeklyTime, &s->MonthlyTime}) {
                    TimeOfDay time;
                    // Kept as minutes since midnight, so 21:05 is 1265. A time that cannot be read
                    // adds nothing.
                    if (ReadTime(*t, time)) minutesOfDay_.insert(time.hour * 60 + time.minute);
                }
                CalendarDate once;
                if (ReadDate(s->OnceDate, once)) AddDate(once);
                // Testing one minute below the value as well reveals a schedule that would fire
                // too early: 480 is probed at 479 and 480.
                minutesUp_.insert(s->BootMinutes - 1);
                minutesUp_.insert(s->BootMinutes);
            }
        }
        CalendarDate d = today;
        for (int i = 0; i < 63; ++i) {
            AddDate(d);
            // Steps to the next day, rolling over the month and the year: May 31 leads to June 1,
            // and December 31 to January 1 of the next year.
            d = d.day < DaysInMonth(d.year, d.month) ? CalendarDate{d.year, d.month, d.day + 1}
                : d.month < 12                     ? CalendarDate{d.year, d.month + 1, 1}
                                                   : CalendarDate{d.year + 1, 1, 1};
        }
    }

    // Returns one line per moment that fires, so two results can be compared as plain strings and
    // a failure shows which moments differ. Results are comparable only when they come from the
    // same Firing object, because the probed moments are its own.
    std::string Of(const ScheduleSet& shutdown, const ScheduleSet& restart) const {
        std::string out;
        auto announced = [](const ScheduleSet& first, const ScheduleSet& second, const LocalDateTime& before,
                            std::optional<RunningTime> running) {
            // A fresh Scheduler for every probe keeps an earlier notice from influencing the next
            // one.
            Scheduler s;
            s.SetSchedules({ActionSchedules{first, 0}, ActionSchedules{second, 0}});
            Clocks c;
            c.now = before;
            // emplace returns a reference to the new value, so both clocks start at the same
            // 3600000 ms, one hour.
            c.tickMs = c.awakeMs.emplace(3600000);
            c.running = running;
            return s.Tick(c).notice;
        };
        auto describe = [](const Request& r) {
            // The kinds are part of the line so that a save which moves a firing from one schedule
            // to another shows up even when the minute is unchanged.
            return std::string(Info(r.action).verb) + " kinds " + std::to_string(r.kinds);
        };
        for (const auto& [year, month, day] : dates_) {
            for (int minute : minutesOfDay_) {
                // Announced at the first moment of the minute before: made in this one.
                const std::int64_t at = DayNumber(year, month, day) * kMinutesPerDay + minute;
                // Counting minutes across days makes midnight an ordinary case: for 00:00 the tick
                // runs at 23:59 of the day before. No running time is passed, since this pass is
                // about the calendar schedules.
                const Request r = announced(shutdown, restart, MinuteStart(at - 1), std::nullopt);
                // A notice for any other minute is ignored here.
                if (r.Valid() && r.minute == at) {
                    const ClockLabels labels = FormatClockLabels(MinuteStart(at));
                    out += std::string(labels.date.View()) + " " + std::string(labels.time.View()) + ": " +
                           describe(r) + "\n";
                }
            }
        }
        // The minutes-after-start schedules alone, with the value reached 30 s from now.
        ScheduleSet shutdownBoot;
        // Only the minutes are copied into otherwise default sets, so no calendar schedule of the
        // real sets can take part in this pass.
        shutdownBoot.BootMinutes = shutdown.BootMinutes;
        ScheduleSet restartBoot;
        restartBoot.BootMinutes = restart.BootMinutes;
        for (int minutes : minutesUp_) {
            // A set without a boot schedule contributes 0 and -1. Besides meaning nothing, they
            // would wrap to huge values in the unsigned arithmetic below.
            if (minutes <= 0) continue;
            // For 2 minutes the running time is 120000 - 30000 = 90000 ms. The calendar moment is
            // the same for every probe, leaving the running time as the only thing that varies.
            const Request r = announced(shutdownBoot, restartBoot, LocalDateTime{2000, 1, 1, 0, 0, 15},
                                        RunningTime{static_cast<std::uint64_t>(minutes) * 60000 - 30000, {}});
            if (r.Valid()) out += std::to_string(minutes) + " minutes up: " + describe(r) + "\n";
        }
        return out;
    }

private:
    // Tuples compare by year, then month, then day, which is calendar order. Dates before today
    // are dropped, so a past one-off is not probed on its own date. It relies on today_ having
    // been set by the constructor's initializer list.
    void AddDate(const CalendarDate& d) {
        const std::tuple<int, int, int> date{d.year, d.month, d.day};
        if (date >= std::tuple<int, int, int>{today_.year, today_.month, today_.day}) dates_.insert(date);
    }

    CalendarDate today_;
    // A set, so a one-off date inside the 63 days is probed once, and the lines of Of come out in
    // date order.
    std::set<std::tuple<int, int, int>> dates_;
    std::set<int> minutesOfDay_;
    std::set<int> minutesUp_;
};

struct NoChangeCase {
    const char* why;
    PowerAction dialog;
    // May hold keys of both sections; the dialog under test saves only its own.
    std::vector<MemoryFile::Entry> file;
    const char* checks;  // what the dialog opens with
};

// The fields as the controls hold them, without what the dialog took from the file.
DialogFields Shown(const DialogFields& f) {
    // Starting from a default object leaves marks such as keepStored and byPolicy behind, so
    // KeepUntouchedRows has to set them again from the opened fields.
    DialogFields shown;
    for (int n = 0; n < 15; ++n) shown.text[n] = f.text[n];
    for (int n = 0; n < 6; ++n) shown.checked[n] = f.checked[n];
    shown.weekday = f.weekday;
    return shown;
}

// The list line of the row with this check box, or "" when the row has none.
std::string LineOfRow(const std::vector<std::string>& lines, int check) {
    // Indexed by check box number; entry 0 would match every line and only fills the place. The
    // opening bracket ties each mark to the start of a label, so the 定时 inside a longer word like
    // 每天定时关机 is not taken for the one-off row.
    static const char* const kMarks[] = {"", "(定时", "(每天", "(每周", "(每月", "(每次开机"};
    for (const std::string& line : lines) {
        if (line.find(kMarks[check]) != std::string::npos) return line;
    }
    return "";
}

// Open the dialog on a hand-edited file, press OK without an edit: what fires must not change, and a
// row that opened ticked is listed after the save as start-up listed it.
TEST(Saving, OkWithoutAnEditChangesNothingThatFires) {
    const CalendarDate today{2026, 5, 7};  // a Thursday
    const PowerAction off = PowerAction::Shutdown;
    const PowerAction restart = PowerAction::Restart;
    const NoChangeCase cases[] = {
        {"a date that does not exist", off, {{"定时关机日期", "2027-02-30"}, {"定时关机时间", "23:30"}}, "00000"},
        {"a two-digit year", restart, {{"定时重启日期", "27-1-2"}, {"定时重启时间", "22:00"}}, "00000"},
        {"hour 24", off, {{"每天定时关机", "24:00"}}, "00000"},
        {"a full-width colon", off, {{"每天定时关机", "7：30"}}, "00000"},
        {"a point for the colon", off, {{"每天定时关机", "9.05"}}, "00000"},
        {"a one-off without its time", off, {{"定时关机日期", "2027-05-01"}}, "00000"},
        {"a one-off time without its date", off, {{"定时关机时间", "23:00"}}, "00000"},
        {"a hexadecimal day", off, {{"每月定时关机日期", "&H10"}, {"每月定时关机时间", "08:00"}}, "00000"},
        {"a day with a thousands separator", off, {{"每月定时关机日期", "1,000"}, {"每月定时关机时间", "08:00"}}, "00000"},
        {"full-width digits", off, {{"每月定时关机日期", "１２"}, {"每月定时关机时间", "08:00"}}, "00000"},
        {"day 1.5, which start-up rounds to 2", off, {{"每月定时关机日期", "1.5"}, {"每月定时关机时间", "08:00"}}, "00010"},
        {"day 0", off, {{"每月定时关机日期", "0"}, {"每月定时关机时间", "08:00"}}, "00000"},
        {"day 32", off, {{"每月定时关机日期", "32"}, {"每月定时关机时间", "08:00"}}, "00000"},
        {"a day without its time", off, {{"每月定时关机日期", "15"}}, "00000"},
        {"a weekday that is not one of the seven", off, {{"每周定时关机周几", "星期五"}, {"每周定时关机时间", "18:30"}}, "00000"},
        {"a weekday with more after its name", restart, {{"每周定时重启周几", "周三上午"}, {"每周定时重启时间", "08:00"}}, "00100"},
        {"a weekday with more after its name and a time with seconds", off,
         {{"每周定时关机周几", "周五晚上"}, {"每周定时关机时间", "18:30:59"}}, "00100"},
        {"a weekday without its time", off, {{"每周定时关机周几", "周五"}}, "00000"},
        {"0 minutes", off, {{"每次开机X分钟关机", "0"}}, "00000"},
        {"negative minutes", off, {{"每次开机X分钟关机", "-5"}}, "00000"},
        {"minutes that are not a number", off, {{"每次开机X分钟关机", "abc"}}, "00000"},
        {"minutes 2.5, which start-up rounds to 2", off, {{"每次开机X分钟关机", "2.5"}}, "00001"},
        {"minutes at the range's bound", off, {{"每次开机X分钟关机", "20000"}}, "00001"},
        {"minutes above the range", off, {{"每次开机X分钟关机", "30000"}}, "00001"},
        {"restart minutes above the range", restart, {{"每次开机X分钟重启", "25000"}}, "00001"},
        {"minutes 20000.6, which start-up rounds above the range", off, {{"每次开机X分钟关机", "20000.6"}}, "00001"},
        {"a one-off after the last year of the range", off, {{"定时关机日期", "2101-05-01"}, {"定时关机时间", "09:00"}},
         "10000"},
        {"a one-off in a past year, which the year's range would bring to this one", off,
         {{"定时关机日期", "2024-05-20"}, {"定时关机时间", "23:05"}}, "00000"},
        {"a one-off earlier this year", off, {{"定时关机日期", "2026-01-02"}, {"定时关机时间", "08:00"}}, "00000"},
        {"a one-off today", off, {{"定时关机日期", "2026-05-07"}, {"定时关机时间", "23:00"}}, "10000"},
        {"hand-written forms that read", off,
         {{"定时关机日期", "2027年5月1日"}, {"定时关机时间", "9:05 PM"}, {"每天定时关机", "07:30:45"},
          {"每月定时关机日期", " 31 "}, {"每月定时关机时间", "0:00"}},
         "11010"},
        {"every schedule as the dialog saves it", off,
         {{"定时关机日期", "2099-05-01"}, {"定时关机时间", "09:05"}, {"每天定时关机", "07:30"}, {"每周定时关机周几", "周五"},
          {"每周定时关机时间", "18:30"}, {"每月定时关机日期", "15"}, {"每月定时关机时间", "08:00"}, {"每次开机X分钟关机", "480"},
          {"每天定时重启", "12:00"}},
         "11111"},
        {"the other section is left as it is", restart,
         {{"每天定时关机", "24:00"}, {"每天定时重启", "12:00"}, {"每次开机X分钟重启", "0480"}}, "01001"},
    };
    for (const NoChangeCase& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryFile file(c.file);
        ScheduleSet shutdownBefore, restartBefore;
        // Both sets are read before the save, because Save below overwrites the same file object.
        LoadBothSets(file.Reader(), shutdownBefore, restartBefore);

        const DialogFields opened = FieldsFromSettings(c.dialog, file.Reader(), today);
        // For some rows, opening unticked is what keeps them from firing. The one-off of
        // 2024-05-20 would, if ticked, have its year raised to 2026 and so fire thirteen days
        // after today.
        EXPECT_EQ(Checks(opened), c.checks);
        DialogFields f = Shown(opened);
        // Must come before ApplyRanges, which leaves the fields of kept rows alone. In the other
        // order 30000 minutes would already be 20000, and a one-off in 2101 would move to 2100.
        KeepUntouchedRows(f, opened);
        ASSERT_FALSE(HasUnknownWeekday(f)) << "the dialog refuses its own opening values";
        ApplyRanges(f, today.year);
        file.Save(c.dialog, SaveValues(c.dialog, f));

        ScheduleSet shutdownAfter, restartAfter;
        LoadBothSets(file.Reader(), shutdownAfter, restartAfter);
        const Firing firing(today, {{shutdownBefore, restartBefore}, {shutdownAfter, restartAfter}});
        // Both actions are compared together, which also covers the section this dialog does not
        // save.
        EXPECT_EQ(firing.Of(shutdownAfter, restartAfter), firing.Of(shutdownBefore, restartBefore));
        const bool shutdownDialog = c.dialog == off;
        // One fixed moment for both lists, so a difference between them can only come from the
        // settings.
        const LocalDateTime now{today.year, today.month, today.day, 12, 0, 0};
        const std::vector<std::string> listedBefore =
            ScheduleListLines(shutdownDialog ? shutdownBefore : restartBefore, c.dialog, now);
        const std::vector<std::string> listedAfter =
            ScheduleListLines(shutdownDialog ? shutdownAfter : restartAfter, c.dialog, now);
        for (int n = 1; n <= 5; ++n) {
            if (opened.checked[n]) {
                EXPECT_EQ(LineOfRow(listedAfter, n), LineOfRow(listedBefore, n)) << "Check" << n;
            }
        }
    }
}

struct BeyondRangeCase {
    const char* why;
    std::vector<MemoryFile::Entry> file;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*edit)(DialogFields&);  // the user's edits before OK
    // Only the keys a case cares about; other saved pairs are not compared.
    SectionValues saved;          // the row's keys after OK
};

// The dialog shows what start-up took, and an OK writes the row back as the file held it until the row
// is edited; an edited row is held to the ranges like any other.
TEST(Saving, RowsBeyondTheRangesAreKeptAsStoredUntilEdited) {
    const CalendarDate today{2026, 5, 7};
    const std::vector<MemoryFile::Entry> minutes = {{"每次开机X分钟关机", "30000"}};
    const std::vector<MemoryFile::Entry> once = {{"定时关机日期", "2101年5月1日"}, {"定时关机时间", "9:05 PM"}};
    const BeyondRangeCase cases[] = {
        {"minutes untouched", minutes, [](DialogFields&) {}, {{"每次开机X分钟关机", "30000"}}},
        {"a fraction start-up rounds above the range", {{"每次开机X分钟关机", "20000.6"}}, [](DialogFields&) {},
         {{"每次开机X分钟关机", "20000.6"}}},
        {"minutes edited", minutes, [](DialogFields& f) { f.text[9] = "25000"; }, {{"每次开机X分钟关机", "20000"}}},
        {"minutes typed back as they opened", minutes,
         [](DialogFields& f) { f.text[9] = "30000"; }, {{"每次开机X分钟关机", "30000"}}},
        {"minutes unticked", minutes, [](DialogFields& f) { f.checked[5] = false; }, {{"每次开机X分钟关机", ""}}},
        {"a one-off untouched", once, [](DialogFields&) {}, {{"定时关机日期", "2101年5月1日"}, {"定时关机时间", "9:05 PM"}}},
        {"a one-off whose time is edited", once, [](DialogFields& f) { f.text[10] = "22"; },
         {{"定时关机日期", "2100-05-01"}, {"定时关机时间", "22:05"}}},
        {"a one-off beside another row that is edited", once,
         [](DialogFields& f) { f.checked[2] = true; },
         {{"定时关机日期", "2101年5月1日"}, {"定时关机时间", "9:05 PM"}, {"每天定时关机", "23:00"}}},
    };
    for (const BeyondRangeCase& c : cases) {
        SCOPED_TRACE(c.why);
        const MemoryFile file(c.file);
        const DialogFields opened = FieldsFromSettings(PowerAction::Shutdown, file.Reader(), today);
        DialogFields f = Shown(opened);
        // Whether a row counts as edited depends on its fields' values against the opened ones, so
        // typing 30000 again leaves it untouched. One changed field releases the whole row:
        // setting the hour to 22 also brings the stored year 2101 down to 2100, and the minute 5
        // read from the file gives 22:05.
        c.edit(f);
        KeepUntouchedRows(f, opened);
        const DialogFields beforeRanges = f;
        ApplyRanges(f, today.year);
        const SectionValues saved = SaveValues(PowerAction::Shutdown, f);
        for (const auto& [key, value] : c.saved) {
            // Looked up by key, so a case can list its expected pairs without the full section.
            const auto it = std::find_if(saved.begin(), saved.end(), [&](const auto& kv) { return kv.first == key; });
            ASSERT_NE(it, saved.end());
            EXPECT_EQ(it->second, value) << key;
        }
        // A kept row's fields stay as shown, so a save that fails leaves them as they were.
        for (int n : {9, 10, 11, 12, 13, 14}) {
            // Field 9 belongs to row 5, and fields 10 to 14 to row 1.
            if (f.keepStored[n == 9 ? 5 : 1]) {
                EXPECT_EQ(f.text[n], beforeRanges.text[n]) << "Text" << n;
            }
        }
    }
    // What the two rows show as they open: start-up's reading of the stored values.
    DialogFields f = FieldsFromSettings(PowerAction::Shutdown, MemoryFile(minutes).Reader(), today);
    EXPECT_EQ(Checks(f), "00001");
    EXPECT_EQ(f.text[9], "30000");
    f = FieldsFromSettings(PowerAction::Shutdown, MemoryFile({{"每次开机X分钟关机", "20000.6"}}).Reader(), today);
    // 20000.6 is shown rounded, although an untouched save writes the fraction back.
    EXPECT_EQ(f.text[9], "20001");
    f = FieldsFromSettings(PowerAction::Shutdown, MemoryFile(once).Reader(), today);
    EXPECT_EQ(Checks(f), "10000");
    EXPECT_EQ(f.text[12] + "-" + f.text[13] + "-" + f.text[14] + " " + f.text[10] + ":" + f.text[11], "2101-5-1 21:5");
}

// Rows an administrator's policy sets show the policy's schedule, stay kept whatever the fields say, and
// write the user's own values of that kind back; the other rows save as always.
TEST(Saving, PolicyRowsShowThePolicyAndKeepTheUsersOwn) {
    const CalendarDate today{2026, 5, 7};
    const MemoryFile file({{"每天定时关机", "06:00"}, {"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:30"}});
    ActionPolicy policy;
    policy.machine.present = true;
    // The policy takes over two rows, one with a usable time and one with text that is no number.
    // The weekly row is left to the user.
    policy.machine.values = {{"每天定时关机", "22:15"}, {"每次开机X分钟关机", "abc"}};
    const EffectiveSchedules effective = MergePolicy(PowerAction::Shutdown, policy, file.Reader());
    const DialogFields opened = FieldsFromSettings(PowerAction::Shutdown, file.Reader(), today, effective);
    // The daily tick comes from the policy and the weekly one from the user's file. The minutes
    // row belongs to the policy too, but with an unreadable value it stays off and is marked
    // invalid.
    EXPECT_EQ(Checks(opened), "01100");
    EXPECT_EQ(opened.text[2] + ":" + opened.text[3], "22:15");
    EXPECT_TRUE(opened.byPolicy[2]);
    EXPECT_TRUE(opened.byPolicy[5]);
    EXPECT_TRUE(opened.policyInvalid[5]);
    EXPECT_FALSE(opened.byPolicy[3]);
    DialogFields f = Shown(opened);
    // Whatever reaches the locked fields, they are not what is written.
    f.text[2] = "7";
    f.weekday = "周六";
    // The copy made by Shown knows nothing of the policy; it learns which rows are locked from the
    // opened fields.
    KeepUntouchedRows(f, opened);
    ApplyRanges(f, today.year);
    const SectionValues saved = SaveValues(PowerAction::Shutdown, f);
    // The user's stored 06:00 is written, neither the policy's 22:15 nor the 7 put in the field.
    // The weekday edit below does get through, as that row is not locked.
    EXPECT_EQ(saved[2].second, "06:00");
    EXPECT_EQ(saved[3].second, "周六");
    EXPECT_EQ(saved[4].second, "18:30");
    // The user had no minutes of their own, so the key stays empty and the policy's text does not
    // leak into the file.
    EXPECT_EQ(saved[7].second, "");
}

// An OK writes the rows the user touched and keeps the others as the file holds them now, so what another
// writer put in the file since the dialog opened stays; a row touched here and changed there is a
// conflict, unless both now agree.
TEST(Saving, OkWritesTouchedRowsAndKeepsWhatChangedUnderneath) {
    const CalendarDate today{2026, 12, 13};
    const MemoryFile atOpening = {{"每天定时关机", "22:00"}};
    using Section = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* why;
        std::function<void(DialogFields&)> edit;
        std::vector<MemoryFile::Entry> underneath;  // the file's section when OK is pressed
        Section after;                              // its keys that hold a value after the save
        // Check box numbers of the rows in conflict, not positions in the section.
        std::vector<int> conflicts;
    };
    // The time is left at its design value, which is why the expected weekly time is 23:00.
    const auto tickWeekly = [](DialogFields& f) {
        f.checked[3] = true;
        f.weekday = "周五";
    };
    const Case cases[] = {
        {"no edit, the daily time changed underneath: kept", [](DialogFields&) {}, {{"每天定时关机", "22:00:59"}},
         {{"每天定时关机", "22:00:59"}}, {}},
        {"no edit, nothing underneath: as the dialog has it", [](DialogFields&) {}, {{"每天定时关机", "22:00"}},
         {{"每天定时关机", "22:00"}}, {}},
        {"no edit, a one-off set by a command: kept",
         [](DialogFields&) {},
         {{"每天定时关机", "22:00"}, {"定时关机日期", "2026-12-13"}, {"定时关机时间", "23:40"}},
         {{"定时关机日期", "2026-12-13"}, {"定时关机时间", "23:40"}, {"每天定时关机", "22:00"}},
         {}},
        {"the weekly row ticked, a one-off set by a command: both",
         tickWeekly,
         {{"每天定时关机", "22:00"}, {"定时关机日期", "2026-12-13"}, {"定时关机时间", "23:40"}},
         {{"定时关机日期", "2026-12-13"}, {"定时关机时间", "23:40"}, {"每天定时关机", "22:00"},
          {"每周定时关机周几", "周五"}, {"每周定时关机时间", "23:00"}},
         {}},
        {"the daily time changed here and there: a conflict",
         [](DialogFields& f) { f.text[2] = "21"; },
         {{"每天定时关机", "20:30"}},
         {{"每天定时关机", "21:00"}},
         {2}},
        {"changed there to what this save writes: no conflict",
         [](DialogFields& f) { f.text[2] = "21"; },
         {{"每天定时关机", "21:00"}},
         {{"每天定时关机", "21:00"}},
         {}},
        {"the daily row unticked here, removed there: no conflict", [](DialogFields& f) { f.checked[2] = false; }, {}, {}, {}},
        {"a one-off row filled here while a command set another: a conflict",
         [](DialogFields& f) {
             // The date fields keep today's date, which equals the date set by the command. The
             // times 23:50 and 23:40 differ, and that alone makes the row a conflict.
             f.checked[1] = true;
             f.text[10] = "23";
             f.text[11] = "50";
         },
         {{"每天定时关机", "22:00"}, {"定时关机日期", "2026-12-13"}, {"定时关机时间", "23:40"}},
         {{"定时关机日期", "2026-12-13"}, {"定时关机时间", "23:50"}, {"每天定时关机", "22:00"}},
         {1}},
    };
    // The section's keys that hold a value once `write` is put over `now`.
    const auto saved = [](const SectionValues& now, const SectionValues& write) {
        // Walks the section in file order and lays the written values over it. A key that is not
        // in the written list keeps its present value, so an empty list gives the file as it
        // stands.
        Section after;
        for (const auto& [key, value] : now) {
            std::string v = value;
            for (const auto& w : write) {
                if (w.first == key) v = w.second;
            }
            if (!v.empty()) after.emplace_back(key, v);
        }
        return after;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The fields come from the file as it was at opening, while the plan further down is made
        // against the later content. That gap stands for the other writer.
        const DialogFields opened = FieldsFromSettings(PowerAction::Shutdown, atOpening.Reader(), today);
        DialogFields f = opened;
        c.edit(f);
        KeepUntouchedRows(f, opened);
        ApplyRanges(f, today.year);
        // Keys without a value have to be listed as well. Otherwise a newly ticked weekly row
        // would have no entry for the helper above to overlay.
        const SectionValues now = ReadSection(PowerAction::Shutdown, MemoryFile(c.underneath).Reader());
        SavePlan plan = PlanSave(PowerAction::Shutdown, f, now);
        EXPECT_EQ(plan.write.size(), 8u) << "the section keeps its eight keys";
        EXPECT_EQ(saved(now, plan.write), c.after);
        EXPECT_EQ(plan.conflicts, c.conflicts);
        if (c.conflicts.empty()) continue;
        // Row 1 is looked up by its time, the pair at position 1, and row 2 by the daily time at
        // position 2, so the question must contain 23:40 or 20:30. These are the only rows in
        // conflict in the table.
        EXPECT_NE(ConflictText(PowerAction::Shutdown, plan, now).find(now[c.conflicts[0] == 1 ? 1 : 2].second),
                  std::string::npos)
            << "the question names what the file holds now";
        // 否: the file keeps its own for that row.
        LeaveOutRow(plan, PowerAction::Shutdown, c.conflicts[0], now);
        // In the conflict cases the disputed row is the only one edited, so leaving it out must
        // bring back exactly what the file holds.
        EXPECT_EQ(saved(now, plan.write), saved(now, {}));
        EXPECT_TRUE(plan.conflicts.empty());
    }
}

// The "in N minutes" input takes a whole number of minutes from 1 to 1440 and nothing else; its field
// follows the number rule, so fractions and numbers out of range can stand there.
TEST(Saving, MinutesInputTakesWholeMinutesInRange) {
    // Nothing is rounded or clamped here: 1.5 and 1441 give no value at all. 1E+20 is a number but
    // does not fit an int, so the range has to be tested before converting.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"90", 90}, {"1", 1}, {"1440", 1440}, {"0", std::nullopt}, {"1441", std::nullopt},
        {"1.5", std::nullopt}, {"-5", std::nullopt}, {"", std::nullopt}, {"1E+20", std::nullopt},
    };
    for (const auto& [text, minutes] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MinutesInField(text), minutes);
    }
}

}  // namespace
}  // namespace ts
