// The system's clock for a one-off "in N minutes".
#pragma once

#include "schedule/calendar.h"

namespace ts {

// The local minute `minutes` from now, a partial minute rounded up (MinutesFromNow). Counted on the
// UTC clock and then told in local time, so where daylight saving time begins or ends in between, the
// request still comes that many minutes on.
LocalDateTime LocalMinuteFromNow(int minutes);

}  // namespace ts
