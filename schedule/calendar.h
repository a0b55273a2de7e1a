// Local wall-clock time as whole days and minutes, so a request can be named by its minute across
// day, month and year ends. Pure: no <windows.h>.
#pragma once

#include <cstdint>

#include "schedule/datetime_text.h"

namespace ts {

// The local date and time as the system gives it (SYSTEMTIME's fields), 24-hour clock.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Division rounded down, so days and minutes before 1970 fall into the right era, day and weekday.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b);

// Days since 1 January 1970 of a date of the Gregorian calendar (negative before it).
std::int64_t DayNumber(int year, int month, int day);
CalendarDate DateOfDayNumber(std::int64_t dayNumber);
// 1 Sunday, 2 Monday ... 7 Saturday.
int WeekdayOfDayNumber(std::int64_t dayNumber);

// Minutes of local wall-clock time since 1970-01-01 00:00: one number per minute of the calendar.
std::int64_t MinuteIndex(const LocalDateTime& t);
// Second 0 of that minute.
LocalDateTime MinuteStart(std::int64_t minuteIndex);

constexpr std::int64_t kMinutesPerDay = 1440;

}  // namespace ts
