#include "schedule/listlines.h"

#include <utility>

#include "common/text.h"
#include "schedule/datetime_text.h"
#include "schedule/in_force.h"

namespace ts {

namespace {

std::string Suffix(ScheduleKind kind, const std::string& verb, const std::string& lead) {
    // The differing leading blanks put every opening parenthesis in one column in the list
    // font, where a Chinese character is two Latin characters wide.
    std::string suffix;
    switch (kind) {
        case ScheduleKind::Once: suffix = "  (定时" + verb + ")"; break;
        case ScheduleKind::Daily: suffix = "  (每天定时" + verb + ")"; break;
        case ScheduleKind::Weekly: suffix = "(每周定时" + verb + ")"; break;
        case ScheduleKind::Monthly: suffix = " (每月定时" + verb + ")"; break;
        case ScheduleKind::Boot: suffix = "  (每次开机" + lead + "分钟" + verb + ")"; break;
    }
    return suffix;
}

}  // namespace

std::string ListLine(ScheduleKind kind, PowerAction action, const std::string& lead, bool hibernate) {
    return PadOrCut(lead, kListLeadWidth) + Suffix(kind, Verb(action, hibernate), lead);
}

std::vector<std::string> ScheduleListLines(const ScheduleSet& set, PowerAction action, const LocalDateTime& now,
                                           const bool* invalidByPolicy) {
    const SchedulesInForce inForce = ReadInForce(set);
    // A sleep set to hibernate says so on every line.
    const char* verb = Verb(action, set.Hibernate);
    std::vector<std::string> lines;
    // A kind a policy sets wrong is off in `set`; its line says so where its values would stand.
    auto invalid = [&](ScheduleKind kind) {
        if (!invalidByPolicy || !invalidByPolicy[static_cast<int>(kind)]) return false;
        // Nine Chinese characters stand as wide as the twenty of a time's lead in the list font.
        lines.push_back(std::string(kInvalidPolicyLead) + "  " + Suffix(kind, verb, "X"));
        return true;
    };
    // The mark goes after the suffix, so the brackets of the lines that fire keep their column.
    auto add = [&](ScheduleKind kind, const std::string& lead) {
        std::string line = ListLine(kind, action, lead, set.Hibernate);
        if (!InForce(inForce, kind)) {
            line += kNeverFiresMark;
        } else if (kind == ScheduleKind::Once && OnceMinute(inForce) < MinuteIndex(now)) {
            line += kPassedMark;
        }
        lines.push_back(std::move(line));
    };

    const std::string onceDate = FormatDateText(set.OnceDate);
    if (invalid(ScheduleKind::Once)) {
    } else if (!onceDate.empty()) {
        std::string date = Utf8Left(onceDate, 10);
        // Only a hand-edited date that does not read as one can be this short; the restart
        // list has always kept the time in its column for it, and the sleep list does from its start.
        if (action != PowerAction::Shutdown) date = PadOrCut(date, 10);
        add(ScheduleKind::Once, date + " " + FormatTimeText(set.OnceTime));
    }

    const std::string daily = FormatTimeText(set.DailyTime);
    if (!invalid(ScheduleKind::Daily) && !daily.empty()) add(ScheduleKind::Daily, daily);

    const std::string weekly = FormatTimeText(set.WeeklyTime);
    if (!invalid(ScheduleKind::Weekly) && !weekly.empty()) add(ScheduleKind::Weekly, Utf8Left(set.WeeklyDayName, 2) + " " + weekly);

    const std::string monthly = FormatTimeText(set.MonthlyTime);
    if (!invalid(ScheduleKind::Monthly) && !monthly.empty()) add(ScheduleKind::Monthly, std::to_string(set.MonthlyDay) + "号 " + monthly);

    if (!invalid(ScheduleKind::Boot) && set.BootMinutes != 0) add(ScheduleKind::Boot, std::to_string(set.BootMinutes));
    return lines;
}

}  // namespace ts
