#include "schedule/minutes_from_now_win.h"

#include <windows.h>

#include "schedule/minutes_from_now.h"

namespace ts {

namespace {

LocalDateTime FromSystemTime(const SYSTEMTIME& t) {
    return LocalDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

LocalDateTime LocalMinuteFromNow(int minutes) {
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    const LocalDateTime at = MinutesFromNow(FromSystemTime(utc), utc.wMilliseconds, minutes);
    SYSTEMTIME target{};
    target.wYear = static_cast<WORD>(at.year);
    target.wMonth = static_cast<WORD>(at.month);
    target.wDay = static_cast<WORD>(at.day);
    target.wHour = static_cast<WORD>(at.hour);
    target.wMinute = static_cast<WORD>(at.minute);
    SYSTEMTIME local;
    if (SystemTimeToTzSpecificLocalTime(nullptr, &target, &local)) return FromSystemTime(local);
    // Without the zone's rules, the wall clock's own minutes.
    GetLocalTime(&local);
    return MinutesFromNow(FromSystemTime(local), local.wMilliseconds, minutes);
}

}  // namespace ts
