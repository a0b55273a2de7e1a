/*
 * Checks the texts of the clock labels, the reading of stored dates and times, and the small text
 * buffer KeyText. Each stored text goes through both ReadDate and ReadTime, since one string may
 * hold a date, a time, both or neither. What was read is written back through KeyText in a fixed
 * form, so one string comparison covers all its fields.
 */
#include "schedule/tick.h"

#include <gtest/gtest.h>

#include <string>


namespace ts {
namespace {

// Every field is padded with zeros to its full width, so 9:07:03 shows as 09:07:03.
TEST(TickClock, LabelTexts) {
    struct Case {
        LocalDateTime now;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {{2018, 5, 22, 9, 7, 3}, "2018-05-22", "09:07:03"},
        {{2024, 12, 31, 23, 59, 59}, "2024-12-31", "23:59:59"},
        {{2000, 1, 1, 0, 0, 0}, "2000-01-01", "00:00:00"},
        {{1601, 1, 1, 0, 0, 0}, "1601-01-01", "00:00:00"},
    };
    for (const Case& c : cases) {
        ClockLabels labels = FormatClockLabels(c.now);
        EXPECT_EQ(labels.date.View(), c.date);
        EXPECT_EQ(labels.time.View(), c.time);
    }
}

// Stored forms that a hand-edited file may hold, as the schedules read them: the date as yyyymmdd and
// its day, the time as hhmm.
TEST(StoredTexts, ReadAsDatesAndTimes) {
    struct Case {
        const char* text;
        const char* dateKey;  // "" when not a date
        const char* timeKey;  // "" when not a time
        const char* dayKey;
    };
    // A date needs a four-digit year, one or two digits for month and day, the same separator
    // twice, and a day that exists: February 29 passes in 2024 but not in 2023. Seconds are
    // checked and then dropped, so 09:05:30 reads as 0905 while 23:59:60 is no time. With AM or PM
    // the hour must be at most 12: 9:05 PM becomes 2105, 12:30am becomes 0030, and 13:00 PM is
    // refused.
    const Case cases[] = {
        {"2024-05-01", "20240501", "", "1"},
        {"2024-5-1", "20240501", "", "1"},
        {"2024/05/01", "20240501", "", "1"},
        {"2024.12.31", "20241231", "", "31"},
        {"2024年5月1日", "20240501", "", "1"},
        {" 2024-05-01 ", "20240501", "", "1"},
        {"2024-05-01 23:00", "20240501", "2300", "1"},
        {"2024-02-29", "20240229", "", "29"},
        {"2023-02-29", "", "", ""},
        {"2024-04-31", "", "", ""},
        {"2024-13-01", "", "", ""},
        {"2024-00-10", "", "", ""},
        {"0000-01-01", "", "", ""},
        {"2024-05/01", "", "", ""},
        {"24-05-01", "", "", ""},
        {"20240501", "", "", ""},
        {"2024-005-01", "", "", ""},
        {"09:05", "", "0905", ""},
        {"9:5", "", "0905", ""},
        {"09:05:30", "", "0905", ""},
        {"\t23:59 ", "", "2359", ""},
        {"0:00", "", "0000", ""},
        {"9:05 PM", "", "2105", ""},
        {"12:30am", "", "0030", ""},
        {"12:00 PM", "", "1200", ""},
        {"13:00 PM", "", "", ""},
        {"24:00", "", "", ""},
        {"23:60", "", "", ""},
        {"23:59:60", "", "", ""},
        {"123:00", "", "", ""},
        {"9", "", "", ""},
        {"9:", "", "", ""},
        {"09-05", "", "", ""},
        {"09:05x", "", "", ""},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"周五", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // New for each row, so a key stays empty, as the table expects, when its reader finds
        // nothing.
        KeyText date, time, day;
        CalendarDate d;
        TimeOfDay t;
        EXPECT_EQ(ReadDate(c.text, d), *c.dateKey != '\0');
        EXPECT_EQ(ReadTime(c.text, t), *c.timeKey != '\0');
        if (*c.dateKey) {
            date.AppendDigits(d.year, 4);
            date.AppendDigits(d.month, 2);
            date.AppendDigits(d.day, 2);
            // The width is a minimum: 1 gives "1", and 31 still gives "31".
            day.AppendDigits(d.day, 1);
        }
        if (*c.timeKey) {
            time.AppendDigits(t.hour, 2);
            time.AppendDigits(t.minute, 2);
        }
        EXPECT_EQ(date.View(), c.dateKey);
        EXPECT_EQ(time.View(), c.timeKey);
        EXPECT_EQ(day.View(), c.dayKey);
    }
}

TEST(StoredTexts, KeyTextNumbersAndCapacity) {
    KeyText k;
    // The smallest value has no positive counterpart in 64 bits, so negating it before writing the
    // digits would overflow.
    k.AppendNumber(INT64_MIN);
    EXPECT_EQ(k.View(), "-9223372036854775808");
    k.Clear();
    k.AppendNumber(0);
    // Appending adds no separator, and zero still writes a digit, hence "0-5".
    k.AppendNumber(-5);
    EXPECT_EQ(k.View(), "0-5");
    k.Clear();
    // Appending to a full buffer is ignored: the size stops at kCapacity however many characters
    // follow.
    for (int i = 0; i < 40; ++i) k.Append('x');
    EXPECT_EQ(k.Size(), KeyText::kCapacity);
}

}  // namespace
}  // namespace ts
