#include "schedule/in_force.h"

#include "schedule/calendar.h"

namespace ts {

// A side that does not read is not in force, and a weekday or day of the month outside the calendar
// never meets one.
SchedulesInForce ReadInForce(const ScheduleSet& set) {
    SchedulesInForce s;
    s.once = ReadDate(set.OnceDate, s.onceDate) && ReadTime(set.OnceTime, s.onceTime);
    if (s.once) s.oncePass = ReadPass(set.OncePass, OnceMinute(s));
    s.daily = ReadTime(set.DailyTime, s.dailyTime);
    s.weekday = set.WeeklyDay;
    s.weekly = set.WeeklyDay >= 1 && set.WeeklyDay <= 7 && ReadTime(set.WeeklyTime, s.weeklyTime);
    s.monthDay = set.MonthlyDay;
    s.monthly = set.MonthlyDay >= 1 && set.MonthlyDay <= 31 && ReadTime(set.MonthlyTime, s.monthlyTime);
    s.bootMinutes = set.BootMinutes;
    s.boot = set.BootMinutes > 0;
    return s;
}

bool InForce(const SchedulesInForce& s, ScheduleKind kind) {
    switch (kind) {
        case ScheduleKind::Once: return s.once;
        case ScheduleKind::Daily: return s.daily;
        case ScheduleKind::Weekly: return s.weekly;
        case ScheduleKind::Monthly: return s.monthly;
        case ScheduleKind::Boot: return s.boot;
    }
    return false;
}

std::int64_t OnceMinute(const SchedulesInForce& s) {
    return MinuteIndex(LocalDateTime{s.onceDate.year, s.onceDate.month, s.onceDate.day, s.onceTime.hour,
                                     s.onceTime.minute, 0});
}

}  // namespace ts
