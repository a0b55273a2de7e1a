#include "schedule/minutes_from_now.h"

#include <gtest/gtest.h>

namespace ts {
namespace {

// Each row: the clock (with its millisecond), N, and the one-off's two settings values.
TEST(MinutesFromNow, RoundsUpToAWholeMinuteAndRollsOverTheCalendar) {
    struct Case {
        const char* reason;
        LocalDateTime now;
        int millisecond;
        int minutes;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {"a partial minute is rounded up", {2024, 5, 22, 10, 15, 30}, 0, 90, "2024-05-22", "11:46"},
        {"a millisecond is a partial minute too", {2024, 5, 22, 10, 15, 0}, 1, 90, "2024-05-22", "11:46"},
        {"hh:mm:00.000 exactly is whole already", {2024, 5, 22, 10, 15, 0}, 0, 90, "2024-05-22", "11:45"},
        {"the clock at hh:mm:59", {2024, 5, 22, 10, 15, 59}, 999, 90, "2024-05-22", "11:46"},
        {"N = 1, whole", {2024, 5, 22, 10, 15, 0}, 0, 1, "2024-05-22", "10:16"},
        {"N = 1 at hh:mm:59 is never under a minute", {2024, 5, 22, 10, 15, 59}, 0, 1, "2024-05-22", "10:17"},
        {"N = 1440 is the same time tomorrow, rounded up", {2024, 5, 22, 10, 15, 20}, 0, 1440, "2024-05-23", "10:16"},
        {"across midnight", {2024, 5, 22, 23, 30, 10}, 0, 45, "2024-05-23", "00:16"},
        {"to midnight exactly", {2024, 5, 22, 22, 29, 30}, 0, 90, "2024-05-23", "00:00"},
        {"the end of a 30-day month", {2024, 4, 30, 23, 59, 30}, 0, 1, "2024-05-01", "00:01"},
        {"the end of a 31-day month", {2024, 5, 31, 23, 0, 0}, 0, 90, "2024-06-01", "00:30"},
        {"the year's end", {2024, 12, 31, 23, 0, 0}, 0, 90, "2025-01-01", "00:30"},
        {"a whole day over the year's end", {2024, 12, 31, 0, 0, 1}, 0, 1440, "2025-01-01", "00:01"},
        {"into 29 February", {2024, 2, 28, 23, 50, 0}, 0, 10, "2024-02-29", "00:00"},
        {"over 29 February", {2024, 2, 29, 23, 59, 59}, 0, 1440, "2024-03-02", "00:00"},
        {"no 29 February in a common year", {2023, 2, 28, 23, 40, 0}, 0, 30, "2023-03-01", "00:10"},
        {"none in 2100 either", {2100, 2, 28, 12, 0, 0}, 0, 1440, "2100-03-01", "12:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const LocalDateTime at = MinutesFromNow(c.now, c.millisecond, c.minutes);
        EXPECT_EQ(at.second, 0);
        const OnceValues values = OnceValuesAt(at);
        EXPECT_EQ(values.date, c.date);
        EXPECT_EQ(values.time, c.time);
    }
}

}  // namespace
}  // namespace ts
