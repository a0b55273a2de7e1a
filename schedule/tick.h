// The clock texts of the main window, rewritten every second. Pure: no <windows.h>. Nothing here
// allocates.
#pragma once

#include "schedule/calendar.h"
#include "schedule/datetime_text.h"

namespace ts {

// Texts of the date label ("YYYY-MM-DD") and the time label ("hh:mm:ss").
struct ClockLabels {
    KeyText date;
    KeyText time;
};

ClockLabels FormatClockLabels(const LocalDateTime& now);

}  // namespace ts
