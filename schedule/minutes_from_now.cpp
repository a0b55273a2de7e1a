/*
 * Works on a running count of minutes, so passing midnight, a month's end or a year's end needs no
 * case here.
 */
#include "schedule/minutes_from_now.h"

#include "schedule/datetime_text.h"

namespace ts {

LocalDateTime MinutesFromNow(const LocalDateTime& now, int millisecond, int minutes) {
    // 12:00:30 plus 5 gives 12:06.
    const bool partial = now.second > 0 || millisecond > 0;
    return MinuteStart(MinuteIndex(now) + minutes + (partial ? 1 : 0));
}

OnceValues OnceValuesAt(const LocalDateTime& minute) {
    return {DateText({minute.year, minute.month, minute.day}), TimeText({minute.hour, minute.minute, 0})};
}

}  // namespace ts
