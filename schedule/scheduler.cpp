#include "schedule/scheduler.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "schedule/tick.h"

namespace ts {

namespace {

constexpr std::int64_t kMinuteMs = 60000;
// How far ahead of a notice or a request a hidden window's tick is aimed: the system's clocks step in
// 10-16 ms, so aimed exactly it could wake a step too soon.
constexpr std::int64_t kWakeMarginMs = 50;
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

bool Contains(const std::vector<std::int64_t>& minutes, std::int64_t minute) {
    return std::find(minutes.begin(), minutes.end(), minute) != minutes.end();
}

void AddOnce(std::vector<std::int64_t>& minutes, std::int64_t minute) {
    if (!Contains(minutes, minute)) minutes.push_back(minute);
}

// Removes the minutes before `minute`; true when there were any.
bool DropBefore(std::vector<std::int64_t>& minutes, std::int64_t minute) {
    const auto end = std::remove_if(minutes.begin(), minutes.end(), [minute](std::int64_t m) { return m < minute; });
    const bool dropped = end != minutes.end();
    minutes.erase(end, minutes.end());
    return dropped;
}

std::int64_t SecondIndex(const LocalDateTime& now) { return MinuteIndex(now) * 60 + now.second; }

int MinuteOfDay(const TimeOfDay& t) { return t.hour * 60 + t.minute; }

// The earliest minute a kind makes a request at, and the kinds that make it then.
struct Earliest {
    std::int64_t minute = kNone;
    unsigned kinds = 0;
    void Consider(std::int64_t m, unsigned kind) {
        if (m < minute) {
            minute = m;
            kinds = kind;
        } else if (m == minute && m != kNone) {
            kinds |= kind;
        }
    }
};

// The first minute from `first`, stepping by `step`, that no cancel or put-off covers; kNone past `last`.
std::int64_t FirstNotSkipped(std::int64_t first, std::int64_t step, std::int64_t last,
                             const std::vector<std::int64_t>& skipped) {
    for (std::int64_t m = first; m <= last; m += step) {
        if (!Contains(skipped, m)) return m;
    }
    return kNone;
}

const ScheduleSet kNoSchedules{};

// The last minute looked at: the same time a year later (28 February for 29 February), and a day.
std::int64_t LookAheadEnd(const LocalDateTime& now) {
    const int year = now.year + 1;
    const int day = now.day <= DaysInMonth(year, now.month) ? now.day : DaysInMonth(year, now.month);
    return (DayNumber(year, now.month, day) + 1) * kMinutesPerDay + now.hour * 60 + now.minute;
}

}  // namespace

void Scheduler::SetSchedules(const ActionSchedules& shutdown, const ActionSchedules& restart) {
    shutdown_.schedules = shutdown;
    shutdown_.inForce = ReadInForce(shutdown.set);
    restart_.schedules = restart;
    restart_.inForce = ReadInForce(restart.set);
}

bool Scheduler::BootCovered(const ActionState& s, const RunningTime& running) const {
    return s.bootSkip && s.bootSkip->bootMinutes == s.schedules.set.BootMinutes &&
           SameStartOfSystem(s.bootSkip->switchedOnTickMs, running.switchedOnTickMs);
}

// The tests of a tick as they have always been made, on the texts the clock shows; only whether this
// action's minute was cancelled, a put-off request, and the running time since power-on are added.
bool Scheduler::FiresNow(const ActionState& s, const ClockLabels& labels, int weekday, std::int64_t minute,
                         const RunningTime& running) const {
    if (Contains(s.skippedMinutes, minute)) return false;
    if (Contains(s.heldMinutes, minute)) return true;
    if (CheckSchedules(labels.date.View(), labels.time.View(), weekday, 0.0, s.schedules.set, kNoSchedules, kBootTests)
            .test != 0) {
        return true;
    }
    const std::optional<std::int64_t> bootDue = BootDueMs(s, running);
    return bootDue && *bootDue <= 0;
}

std::optional<std::int64_t> Scheduler::BootDueMs(const ActionState& s, const RunningTime& running) const {
    const std::int32_t bootMinutes = s.schedules.set.BootMinutes;
    if (bootMinutes <= 0 || BootCovered(s, running)) return std::nullopt;
    return static_cast<std::int64_t>(bootMinutes) * kMinuteMs - static_cast<std::int64_t>(running.ms);
}

Request Scheduler::NextOf(const ActionState& s, PowerAction action, const LocalDateTime& now,
                          const RunningTime& running) const {
    const std::int64_t current = MinuteIndex(now);
    const std::int64_t last = LookAheadEnd(now);
    const std::int64_t today = FloorDiv(current, kMinutesPerDay);
    const std::vector<std::int64_t>& skipped = s.skippedMinutes;
    const SchedulesInForce& f = s.inForce;
    Earliest e;

    if (f.once) {
        const std::int64_t m = DayNumber(f.onceDate.year, f.onceDate.month, f.onceDate.day) * kMinutesPerDay +
                               MinuteOfDay(f.onceTime);
        if (m >= current && m <= last && !Contains(skipped, m)) e.Consider(m, KindBit(ScheduleKind::Once));
    }
    if (f.daily) {
        std::int64_t m = today * kMinutesPerDay + MinuteOfDay(f.dailyTime);
        if (m < current) m += kMinutesPerDay;
        e.Consider(FirstNotSkipped(m, kMinutesPerDay, last, skipped), KindBit(ScheduleKind::Daily));
    }
    if (f.weekly) {
        const std::int64_t day = today + (f.weekday - WeekdayOfDayNumber(today) + 7) % 7;
        std::int64_t m = day * kMinutesPerDay + MinuteOfDay(f.weeklyTime);
        if (m < current) m += 7 * kMinutesPerDay;
        e.Consider(FirstNotSkipped(m, 7 * kMinutesPerDay, last, skipped), KindBit(ScheduleKind::Weekly));
    }
    if (f.monthly) {
        const CalendarDate date = DateOfDayNumber(today);
        int year = date.year;
        int month = date.month;
        // A day a month lacks (the 31st, the 30th in February) has no request in that month.
        for (int i = 0; i <= 13; ++i) {
            if (f.monthDay <= DaysInMonth(year, month)) {
                const std::int64_t m = DayNumber(year, month, f.monthDay) * kMinutesPerDay + MinuteOfDay(f.monthlyTime);
                if (m > last) break;
                if (m >= current && !Contains(skipped, m)) {
                    e.Consider(m, KindBit(ScheduleKind::Monthly));
                    break;
                }
            }
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    for (std::int64_t held : s.heldMinutes) {
        if (held >= current && held <= last && !Contains(skipped, held)) e.Consider(held, kHeldBit);
    }

    Request r;
    r.action = action;
    r.minute = e.minute;
    r.dueSecond = e.minute == kNone ? kNone : e.minute * 60;
    r.kinds = e.kinds;

    if (const std::optional<std::int64_t> bootDue = BootDueMs(s, running)) {
        // Due the first whole second a tick can see it; in a cancelled minute, at the next one.
        const std::int64_t dueMs = *bootDue;
        std::int64_t dueSecond = SecondIndex(now) + (dueMs <= 0 ? 0 : (dueMs + 999) / 1000);
        std::int64_t minute = FloorDiv(dueSecond, 60);
        while (Contains(skipped, minute)) {
            ++minute;
            dueSecond = minute * 60;
        }
        if (minute <= last && minute <= r.minute) {
            if (minute < r.minute) {
                r.minute = minute;
                r.dueSecond = dueSecond;
                r.kinds = 0;
            }
            r.dueSecond = std::min(r.dueSecond, dueSecond);
            r.kinds |= KindBit(ScheduleKind::Boot);
            r.bootMinutes = s.schedules.set.BootMinutes;
        }
    }
    if (r.kinds == 0) return Request{};
    r.cancellable = (r.kinds & s.schedules.lockedKinds) == 0;
    return r;
}

Request Scheduler::Next(const LocalDateTime& now, const RunningTime& running) const {
    const Request shutdown = NextOf(shutdown_, PowerAction::Shutdown, now, running);
    const Request restart = NextOf(restart_, PowerAction::Restart, now, running);
    if (!restart.Valid()) return shutdown;
    if (!shutdown.Valid()) return restart;
    // In one second the tick asks for the shutdown first.
    return restart.dueSecond < shutdown.dueSecond ? restart : shutdown;
}

TickDecision Scheduler::Tick(const LocalDateTime& now, const RunningTime& running) {
    TickDecision decision;
    const std::int64_t minute = MinuteIndex(now);
    for (ActionState* s : {&shutdown_, &restart_}) {
        decision.skipsChanged |= DropBefore(s->skippedMinutes, minute);
        DropBefore(s->heldMinutes, minute);
    }
    const ClockLabels labels = FormatClockLabels(now);
    const int weekday = WeekdayOfDayNumber(FloorDiv(minute, kMinutesPerDay));
    for (PowerAction action : {PowerAction::Shutdown, PowerAction::Restart}) {
        if (FiresNow(state(action), labels, weekday, minute, running)) {
            decision.fire = action;
            return decision;
        }
    }
    const Request next = Next(now, running);
    if (!next.Valid() || next.dueSecond - SecondIndex(now) > 60) return decision;
    ActionState& s = state(next.action);
    if (s.noticedMinute == next.minute) return decision;
    s.noticedMinute = next.minute;
    announced_ = next;
    decision.notice = next;
    return decision;
}

bool Scheduler::MayAsk(const Request& request, const LocalDateTime& now) const {
    return request.Valid() && request.cancellable && request.minute >= MinuteIndex(now) &&
           !Contains(state(request.action).skippedMinutes, request.minute);
}

void Scheduler::Skip(const Request& request, const RunningTime& running) {
    if (!request.Valid()) return;
    ActionState& s = state(request.action);
    AddOnce(s.skippedMinutes, request.minute);
    s.heldMinutes.erase(std::remove(s.heldMinutes.begin(), s.heldMinutes.end(), request.minute), s.heldMinutes.end());
    if (request.kinds & KindBit(ScheduleKind::Boot)) {
        s.bootSkip = BootSkip{request.bootMinutes, running.switchedOnTickMs};
    }
}

void Scheduler::PutOff(const Request& request, const RunningTime& running) {
    if (!request.Valid()) return;
    Skip(request, running);
    AddOnce(state(request.action).heldMinutes, request.minute + kPutOffMinutes);
}

std::int64_t Scheduler::HiddenWakeDelayMs(const LocalDateTime& now, int millisecond, const RunningTime& running) const {
    const std::int64_t intoMinute = std::min(now.second, 59) * 1000 + std::clamp(millisecond, 0, 999);
    std::int64_t delay = kMinuteMs - intoMinute + kWakeMarginMs;
    for (const ActionState* s : {&shutdown_, &restart_}) {
        const std::optional<std::int64_t> bootDue = BootDueMs(*s, running);
        if (!bootDue) continue;
        const std::int64_t dueMs = *bootDue;
        if (dueMs > kMinuteMs) {
            delay = std::min(delay, dueMs - kMinuteMs + kWakeMarginMs);
        } else if (dueMs > 0) {
            delay = std::min(delay, dueMs + kWakeMarginMs);
        }
    }
    return delay;
}

void Scheduler::RestoreSkips(PowerAction action, const std::vector<std::int64_t>& minutes,
                             const std::optional<BootSkip>& boot) {
    ActionState& s = state(action);
    for (std::int64_t m : minutes) AddOnce(s.skippedMinutes, m);
    if (boot) s.bootSkip = boot;
}

// The records are only ever the program's own: <charconv> reads and writes them without the C
// runtime's scanf, which alone would add more to the program than this whole file.
std::string SkippedMinutesText(const std::vector<std::int64_t>& minutes) {
    std::string text;
    for (std::int64_t m : minutes) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, m).ptr;
        if (!text.empty()) text += ',';
        text.append(digits, end);
    }
    return text;
}

std::vector<std::int64_t> ParseSkippedMinutes(const std::string& text) {
    std::vector<std::int64_t> minutes;
    const char* p = text.data();
    const char* const last = p + text.size();
    while (p != last) {
        std::int64_t m = 0;
        const auto [at, error] = std::from_chars(p, last, m);
        if (error != std::errc() || m < 0) return {};
        minutes.push_back(m);
        if (at == last) break;
        // One comma between two numbers, nothing else.
        if (*at != ',' || at + 1 == last) return {};
        p = at + 1;
    }
    return minutes;
}

std::string BootSkipText(const BootSkip& skip) {
    char text[48];
    char* end = std::to_chars(text, text + sizeof text, skip.bootMinutes).ptr;
    *end++ = '@';
    end = std::to_chars(end, text + sizeof text, skip.switchedOnTickMs).ptr;
    return std::string(text, end);
}

std::optional<BootSkip> ParseBootSkip(const std::string& text) {
    const char* const last = text.data() + text.size();
    BootSkip skip;
    const auto [at, minutesError] = std::from_chars(text.data(), last, skip.bootMinutes);
    if (minutesError != std::errc() || skip.bootMinutes <= 0 || at == last || *at != '@') return std::nullopt;
    const auto [end, startError] = std::from_chars(at + 1, last, skip.switchedOnTickMs);
    if (startError != std::errc() || end != last) return std::nullopt;
    return skip;
}

}  // namespace ts
