#include "schedule/zone.h"

#include <cstdio>

#include "schedule/calendar.h"

namespace ts {

namespace {

constexpr std::int64_t kLookMinutes = 120;
const char kFirst[] = "第一次";
const char kSecond[] = "第二次";

// The first minute of (low, high] whose offset is not `before`'s: the one change between them.
std::int64_t ChangeBetween(std::int64_t low, std::int64_t high, int before, const ZoneOffset& offset) {
    while (high - low > 1) {
        const std::int64_t mid = low + (high - low) / 2;
        const std::optional<int> o = offset(mid);
        if (o && *o == before) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return high;
}

}  // namespace

RepeatedMinutes RepeatedAround(std::int64_t u, const ZoneOffset& offset) {
    const std::optional<int> now = offset(u);
    if (!now) return {0, 0, false, false};
    // The clock goes back ahead: now is in the first pass.
    if (const std::optional<int> later = offset(u + kLookMinutes); later && *later < *now) {
        const std::int64_t change = ChangeBetween(u, u + kLookMinutes, *now, offset);
        const std::optional<int> after = offset(change);
        if (after && *after < *now) return {change + *after, change + *now, false};
    }
    // It went back behind: now is in the second pass, or past the stretch.
    if (const std::optional<int> earlier = offset(u - kLookMinutes); earlier && *earlier > *now) {
        const std::int64_t change = ChangeBetween(u - kLookMinutes, u, *earlier, offset);
        const std::optional<int> after = offset(change);
        if (after) return {change + *after, change + *earlier, true};
    }
    return {};
}

LocalMinute LocalOf(std::int64_t u, const ZoneOffset& offset) {
    const std::optional<int> o = offset(u);
    if (!o) return {u, MinutePass::Only, false};
    const std::int64_t local = u + *o;
    return {local, RepeatedAround(u, offset).Next(local), true};
}

std::string PassText(std::int64_t localMinute, MinutePass pass) {
    if (pass == MinutePass::Only) return std::string();
    const LocalDateTime t = MinuteStart(localMinute);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d ", t.year, t.month, t.day, t.hour, t.minute);
    return text + std::string(pass == MinutePass::First ? kFirst : kSecond);
}

MinutePass ReadPass(const std::string& text, std::int64_t onceMinute) {
    for (MinutePass pass : {MinutePass::First, MinutePass::Second}) {
        if (text == PassText(onceMinute, pass)) return pass;
    }
    return MinutePass::Only;
}

}  // namespace ts
