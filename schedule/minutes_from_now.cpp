#include "schedule/minutes_from_now.h"

#include "schedule/datetime_text.h"

namespace ts {

LocalDateTime MinutesFromNow(const LocalDateTime& now, int millisecond, int minutes) {
    const bool partial = now.second > 0 || millisecond > 0;
    return MinuteStart(MinuteIndex(now) + minutes + (partial ? 1 : 0));
}

OnceValues OnceValuesAt(const LocalDateTime& minute) {
    KeyText date;
    date.AppendDigits(minute.year, 4);
    date.Append('-');
    date.AppendDigits(minute.month, 2);
    date.Append('-');
    date.AppendDigits(minute.day, 2);
    KeyText time;
    time.AppendDigits(minute.hour, 2);
    time.Append(':');
    time.AppendDigits(minute.minute, 2);
    return {std::string(date.View()), std::string(time.View())};
}

}  // namespace ts
