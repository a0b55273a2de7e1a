// A one-off "in N minutes": the minute it names and the settings values that hold it. Pure: no <windows.h>.
#pragma once

#include <string>

#include "schedule/calendar.h"

namespace ts {

// How many minutes from now a one-off may be set: up to a day ahead.
constexpr int kFewestMinutesFromNow = 1;
constexpr int kMostMinutesFromNow = 1440;

// The first whole minute at least `minutes` after `now` (its second and `millisecond` included): a
// partial minute is rounded up, so the request never comes sooner than asked. At hh:mm:00.000 exactly,
// now + N is a whole minute already, and that is the answer. Any calendar: the caller converts.
LocalDateTime MinutesFromNow(const LocalDateTime& now, int millisecond, int minutes);

// The one-off's two settings values for a minute, as a save from the settings dialog writes them:
// "yyyy-mm-dd" and "hh:mm".
struct OnceValues {
    std::string date;
    std::string time;
};
OnceValues OnceValuesAt(const LocalDateTime& minute);

}  // namespace ts
