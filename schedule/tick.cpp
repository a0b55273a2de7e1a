#include "schedule/tick.h"

namespace ts {

ClockLabels FormatClockLabels(const LocalDateTime& now) {
    ClockLabels labels;
    labels.date.AppendDigits(now.year, 4);
    labels.date.Append('-');
    labels.date.AppendDigits(now.month, 2);
    labels.date.Append('-');
    labels.date.AppendDigits(now.day, 2);
    labels.time.AppendDigits(now.hour, 2);
    labels.time.Append(':');
    labels.time.AppendDigits(now.minute, 2);
    labels.time.Append(':');
    labels.time.AppendDigits(now.second, 2);
    return labels;
}

}  // namespace ts
