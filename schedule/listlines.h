// The one-line summaries of the schedules that are on, as the main window lists them, with a mark after
// those that will not fire. Pure: no <windows.h>.
#pragma once

#include <string>
#include <vector>

#include "schedule/calendar.h"
#include "schedule/schedule.h"

namespace ts {

// Width of the lead part in characters; a Chinese character counts as one.
constexpr std::size_t kListLeadWidth = 20;

// A lead part filled or cut to 20 characters, then the kind's suffix. For Boot the lead is the
// minutes text, which the suffix repeats.
std::string ListLine(ScheduleKind kind, PowerAction action, const std::string& lead, bool hibernate = false);

// After the line of a schedule whose values do not read, and of a one-off whose minute is before now.
constexpr char kNeverFiresMark[] = "（不会执行）";
constexpr char kPassedMark[] = "（已过）";

// The lines of one set at local time `now`, in the order one-off, daily, weekly, monthly, minutes after
// start. A line is listed for every value the file holds; one that cannot fire (by the rule the
// scheduler reads it with) ends in a mark, and the others stay as ListLine draws them.
// `invalidByPolicy` (by ScheduleKind, may be null): kinds whose policy value does not read, each listed
// in its place with kInvalidPolicyLead, so what an administrator set wrong shows as such.
std::vector<std::string> ScheduleListLines(const ScheduleSet& set, PowerAction action, const LocalDateTime& now,
                                           const bool* invalidByPolicy = nullptr);
constexpr char kInvalidPolicyLead[] = "由管理员设置：无效";

}  // namespace ts
