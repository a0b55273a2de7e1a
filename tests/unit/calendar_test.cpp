#include "schedule/calendar.h"

#include <gtest/gtest.h>

namespace ts {
namespace {

TEST(Calendar, DayNumbersAndWeekdays) {
    struct Case {
        const char* name;
        int year, month, day;
        std::int64_t dayNumber;
        int weekday;  // 1 Sunday .. 7 Saturday
    };
    const Case cases[] = {
        {"the first day", 1970, 1, 1, 0, 5},
        {"the day before", 1969, 12, 31, -1, 4},
        {"a Wednesday", 2024, 5, 22, 19865, 4},
        {"29 February", 2024, 2, 29, 19782, 5},
        {"1 March after it", 2024, 3, 1, 19783, 6},
        {"2000 is a leap year", 2000, 2, 29, 11016, 3},
        {"1 March 1900 (no 29 February)", 1900, 3, 1, -25508, 5},
        {"the year's end", 2026, 12, 31, 20818, 5},
        {"the last year the dialog takes", 2100, 12, 31, 47846, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.dayNumber);
        const CalendarDate d = DateOfDayNumber(c.dayNumber);
        EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, c.year * 10000 + c.month * 100 + c.day);
        EXPECT_EQ(WeekdayOfDayNumber(c.dayNumber), c.weekday);
    }
}

// Every day of four centuries goes there and back, one day after the other.
TEST(Calendar, DaysFollowOneAnother) {
    std::int64_t n = DayNumber(1900, 1, 1);
    for (int year = 1900; year < 2300; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day, ++n) {
                ASSERT_EQ(DayNumber(year, month, day), n) << year << "-" << month << "-" << day;
                const CalendarDate d = DateOfDayNumber(n);
                ASSERT_EQ(d.year * 10000 + d.month * 100 + d.day, year * 10000 + month * 100 + day);
            }
        }
    }
}

TEST(Calendar, MinutesAcrossDayMonthAndYearEnds) {
    struct Case {
        const char* name;
        LocalDateTime t;
        LocalDateTime oneMinuteLater;
    };
    const Case cases[] = {
        {"within the hour", {2024, 5, 22, 9, 6, 30}, {2024, 5, 22, 9, 7, 0}},
        {"day", {2024, 5, 22, 23, 59, 59}, {2024, 5, 23, 0, 0, 0}},
        {"30-day month", {2024, 4, 30, 23, 59, 1}, {2024, 5, 1, 0, 0, 0}},
        {"year", {2024, 12, 31, 23, 59, 59}, {2025, 1, 1, 0, 0, 0}},
        {"28 February, common year", {2023, 2, 28, 23, 59, 0}, {2023, 3, 1, 0, 0, 0}},
        {"28 February, leap year", {2024, 2, 28, 23, 59, 0}, {2024, 2, 29, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t next = MinuteIndex(c.t) + 1;
        EXPECT_EQ(next, MinuteIndex(c.oneMinuteLater));
        const LocalDateTime back = MinuteStart(next);
        EXPECT_EQ(MinuteIndex(back), next);
        EXPECT_EQ(back.second, 0);
        EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day,
                  c.oneMinuteLater.year * 10000 + c.oneMinuteLater.month * 100 + c.oneMinuteLater.day);
        EXPECT_EQ(back.hour * 60 + back.minute, c.oneMinuteLater.hour * 60 + c.oneMinuteLater.minute);
    }
}

}  // namespace
}  // namespace ts
