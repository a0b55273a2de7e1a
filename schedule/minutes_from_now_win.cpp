/*
 * Reads the Windows clock and zone rules and hands them to the portable minute arithmetic as a UTC
 * minute and an offset function. A request is counted in UTC first and only then turned into local
 * time; the wall clock is read only when that conversion fails.
 */
#include "schedule/minutes_from_now_win.h"

#include <windows.h>

#include "schedule/minutes_from_now.h"

namespace ts {

namespace {

LocalDateTime FromSystemTime(const SYSTEMTIME& t) {
    return LocalDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// Seconds and milliseconds stay zero from the initializer, so the result is the start of the
// minute.
SYSTEMTIME ToSystemTime(const LocalDateTime& t) {
    SYSTEMTIME s{};
    s.wYear = static_cast<WORD>(t.year);
    s.wMonth = static_cast<WORD>(t.month);
    s.wDay = static_cast<WORD>(t.day);
    s.wHour = static_cast<WORD>(t.hour);
    s.wMinute = static_cast<WORD>(t.minute);
    return s;
}

std::int64_t UtcMinuteNow() {
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    return MinuteIndex(FromSystemTime(utc));
}

}  // namespace

std::optional<int> SystemOffsetAt(std::int64_t utcMinute) {
    const SYSTEMTIME utc = ToSystemTime(MinuteStart(utcMinute));
    SYSTEMTIME local;
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
    // Both sides are minute counts: local 20:00 against 12:00 UTC gives 480, and a zone behind UTC
    // gives a negative number.
    return static_cast<int>(MinuteIndex(FromSystemTime(local)) - utcMinute);
}

RepeatedMinutes RepeatedAroundNow() { return RepeatedAround(UtcMinuteNow(), SystemOffsetAt); }

MinuteFromNow LocalMinuteFromNow(int minutes) {
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    const std::int64_t at = MinuteIndex(MinutesFromNow(FromSystemTime(utc), utc.wMilliseconds, minutes));
    const LocalMinute local = LocalOf(at, SystemOffsetAt);
    if (local.known) return {MinuteStart(local.minute), local.pass};
    // Without the zone's rules, the wall clock's own minutes.
    SYSTEMTIME wall;
    GetLocalTime(&wall);
    return {MinutesFromNow(FromSystemTime(wall), wall.wMilliseconds, minutes), MinutePass::Only};
}

}  // namespace ts
