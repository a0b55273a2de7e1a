#include "schedule/calendar.h"

namespace ts {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Counted in 400-year eras that begin on 1 March, so the leap day is the last day of its year.
std::int64_t DayNumber(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate DateOfDayNumber(std::int64_t dayNumber) {
    const std::int64_t z = dayNumber + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CalendarDate d;
    d.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    d.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

// 1 January 1970 was a Thursday.
int WeekdayOfDayNumber(std::int64_t dayNumber) { return static_cast<int>((dayNumber % 7 + 7 + 4) % 7) + 1; }

std::int64_t MinuteIndex(const LocalDateTime& t) {
    return DayNumber(t.year, t.month, t.day) * kMinutesPerDay + t.hour * 60 + t.minute;
}

LocalDateTime MinuteStart(std::int64_t minuteIndex) {
    const std::int64_t day = FloorDiv(minuteIndex, kMinutesPerDay);
    const int inDay = static_cast<int>(minuteIndex - day * kMinutesPerDay);
    const CalendarDate d = DateOfDayNumber(day);
    return LocalDateTime{d.year, d.month, d.day, inDay / 60, inDay % 60, 0};
}

}  // namespace ts
