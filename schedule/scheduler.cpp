#include "schedule/scheduler.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace ts {

namespace {

constexpr std::int64_t kMinuteMs = 60000;
// How far ahead of a notice or a request a hidden window's tick is aimed: the system's clocks step in
// 10-16 ms, so aimed exactly it could wake a step too soon.
constexpr std::int64_t kWakeMarginMs = 50;
// An announced request further ahead than its notice by more than this was announced before the clock
// went back: the notice is taken back and comes again a minute before. Less than this is the wall clock
// and the running time stepping apart within a second or two.
constexpr std::int64_t kStepBackSlackMs = 5000;
// Time asleep between two ticks beyond this (the tick count ran on while the awake count stood): the
// notice was up while nobody could see it. The two counts step apart by milliseconds, never seconds.
constexpr std::int64_t kSleepGapMs = 2000;
// How long a cancelled or made minute is kept: a day, and an hour for the clock going back at the end of
// daylight saving time.
constexpr std::int64_t kKeepMinutes = 25 * 60;
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
constexpr unsigned kBootBit = KindBit(ScheduleKind::Boot);
constexpr ScheduleKind kClockKinds[] = {ScheduleKind::Once, ScheduleKind::Daily, ScheduleKind::Weekly,
                                        ScheduleKind::Monthly};

bool Contains(const std::vector<std::int64_t>& minutes, std::int64_t minute) {
    return std::find(minutes.begin(), minutes.end(), minute) != minutes.end();
}

void AddOnce(std::vector<std::int64_t>& minutes, std::int64_t minute) {
    if (!Contains(minutes, minute)) minutes.push_back(minute);
}

// Removes what `drop` says; true when there was any.
template <typename T, typename Pred>
bool EraseIf(std::vector<T>& items, Pred drop) {
    const auto end = std::remove_if(items.begin(), items.end(), drop);
    const bool dropped = end != items.end();
    items.erase(end, items.end());
    return dropped;
}

const HeldRequest* HeldAt(const ActionRecord& record, std::int64_t minute) {
    for (const HeldRequest& h : record.held) {
        if (h.minute == minute) return &h;
    }
    return nullptr;
}

// The local wall clock in milliseconds, on the scale of MinuteIndex.
std::int64_t NowMs(const Clocks& c) {
    return (MinuteIndex(c.now) * 60 + c.now.second) * 1000 + std::clamp(c.millisecond, 0, 999);
}

std::int64_t Awake(const Clocks& c) { return static_cast<std::int64_t>(c.awakeMs.value_or(c.tickMs)); }

std::int64_t MinuteOf(std::int64_t ms) { return FloorDiv(ms, kMinuteMs); }

int MinuteOfDay(const TimeOfDay& t) { return t.hour * 60 + t.minute; }

// Whether one clock kind of schedule makes a request at `minute`.
bool KindMakes(const SchedulesInForce& f, ScheduleKind kind, std::int64_t minute) {
    const std::int64_t day = FloorDiv(minute, kMinutesPerDay);
    const int ofDay = static_cast<int>(minute - day * kMinutesPerDay);
    switch (kind) {
        case ScheduleKind::Once:
            return f.once && DayNumber(f.onceDate.year, f.onceDate.month, f.onceDate.day) == day &&
                   MinuteOfDay(f.onceTime) == ofDay;
        case ScheduleKind::Daily: return f.daily && MinuteOfDay(f.dailyTime) == ofDay;
        case ScheduleKind::Weekly:
            return f.weekly && WeekdayOfDayNumber(day) == f.weekday && MinuteOfDay(f.weeklyTime) == ofDay;
        case ScheduleKind::Monthly:
            return f.monthly && DateOfDayNumber(day).day == f.monthDay && MinuteOfDay(f.monthlyTime) == ofDay;
        case ScheduleKind::Boot: return false;
    }
    return false;
}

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

// The last minute looked at: the same time a year later (28 February for 29 February), and a day.
std::int64_t LookAheadEnd(const LocalDateTime& now) {
    const int year = now.year + 1;
    const int day = now.day <= DaysInMonth(year, now.month) ? now.day : DaysInMonth(year, now.month);
    return (DayNumber(year, now.month, day) + 1) * kMinutesPerDay + now.hour * 60 + now.minute;
}

bool SameBoot(const std::optional<BootSkip>& skip, std::int32_t bootMinutes, const RunningTime& running) {
    return skip && skip->bootMinutes == bootMinutes && SameStartOfSystem(skip->switchedOnTickMs, running.switchedOnTickMs);
}

// Whether a minutes-after-start value still makes a request in this start of the system: not made yet,
// and not cancelled where the user may cancel it.
bool BootOpen(const std::optional<BootSkip>& made, const std::optional<BootSkip>& cancelled, unsigned locked,
              std::int32_t bootMinutes, const RunningTime& running) {
    return !SameBoot(made, bootMinutes, running) &&
           ((locked & kBootBit) || !SameBoot(cancelled, bootMinutes, running));
}

bool OfThisStart(const std::optional<BootSkip>& skip, const RunningTime& running) {
    return !skip || SameStartOfSystem(skip->switchedOnTickMs, running.switchedOnTickMs);
}

}  // namespace

bool ActionRecord::operator==(const ActionRecord& o) const {
    auto sameBoot = [](const BootSkip& a, const BootSkip& b) {
        return a.bootMinutes == b.bootMinutes && a.switchedOnTickMs == b.switchedOnTickMs;
    };
    if (cancelledMinutes != o.cancelledMinutes || cancelledBoot.has_value() != o.cancelledBoot.has_value() ||
        held.size() != o.held.size()) {
        return false;
    }
    if (cancelledBoot && !sameBoot(*cancelledBoot, *o.cancelledBoot)) return false;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const HeldRequest& a = held[i];
        const HeldRequest& b = o.held[i];
        if (a.minute != b.minute || a.origin.minute != b.origin.minute || a.origin.kinds != b.origin.kinds ||
            !sameBoot(a.origin.boot, b.origin.boot)) {
            return false;
        }
    }
    return true;
}

namespace {

// Whether the user's word or an earlier request covers `kind` at `minute`: a request made already
// always; a cancel or a put-off only where no administrator forbids it, whatever the record says.
bool Covered(const std::vector<std::int64_t>& made, const std::vector<std::int64_t>& cancelled, unsigned locked,
             std::int64_t minute, unsigned kind) {
    return Contains(made, minute) || ((kind & locked) == 0 && Contains(cancelled, minute));
}

// Whether the schedules would still have made the request a put-off came from: any clock kind at its
// minute, or the same minutes-after-start value.
bool OriginMade(const SchedulesInForce& f, const ScheduleSet& set, const Origin& origin) {
    for (ScheduleKind kind : kClockKinds) {
        if (KindMakes(f, kind, origin.minute)) return true;
    }
    return (origin.kinds & kBootBit) && f.boot && set.BootMinutes == origin.boot.bootMinutes;
}

}  // namespace

bool Scheduler::SetSchedules(const ActionSchedules& shutdown, const ActionSchedules& restart) {
    shutdown_.schedules = shutdown;
    shutdown_.inForce = ReadInForce(shutdown.set);
    restart_.schedules = restart;
    restart_.inForce = ReadInForce(restart.set);
    bool changed = false;
    for (ActionState* s : {&shutdown_, &restart_}) {
        changed |= EraseIf(s->record.held, [s](const HeldRequest& h) {
            return !OriginMade(s->inForce, s->schedules.set, h.origin);
        });
    }
    return changed;
}

Request Scheduler::NextOf(const ActionState& s, PowerAction action, const Clocks& c) const {
    const std::int64_t current = MinuteIndex(c.now);
    const std::int64_t last = LookAheadEnd(c.now);
    const std::int64_t today = FloorDiv(current, kMinutesPerDay);
    const SchedulesInForce& f = s.inForce;
    const unsigned locked = s.schedules.lockedKinds;
    auto covered = [&s, locked](std::int64_t m, unsigned kind) {
        return Covered(s.madeMinutes, s.record.cancelledMinutes, locked, m, kind);
    };
    Earliest e;
    // The first minute from `first`, stepping by `step`, that nothing covers.
    auto firstFree = [&](std::int64_t m, std::int64_t step, ScheduleKind kind) {
        for (; m <= last; m += step) {
            if (!covered(m, KindBit(kind))) {
                e.Consider(m, KindBit(kind));
                return;
            }
        }
    };

    if (f.once) {
        const std::int64_t m = DayNumber(f.onceDate.year, f.onceDate.month, f.onceDate.day) * kMinutesPerDay +
                               MinuteOfDay(f.onceTime);
        if (m >= current && m <= last && !covered(m, KindBit(ScheduleKind::Once))) {
            e.Consider(m, KindBit(ScheduleKind::Once));
        }
    }
    if (f.daily) {
        std::int64_t m = today * kMinutesPerDay + MinuteOfDay(f.dailyTime);
        if (m < current) m += kMinutesPerDay;
        firstFree(m, kMinutesPerDay, ScheduleKind::Daily);
    }
    if (f.weekly) {
        const std::int64_t day = today + (f.weekday - WeekdayOfDayNumber(today) + 7) % 7;
        std::int64_t m = day * kMinutesPerDay + MinuteOfDay(f.weeklyTime);
        if (m < current) m += 7 * kMinutesPerDay;
        firstFree(m, 7 * kMinutesPerDay, ScheduleKind::Weekly);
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
                if (m >= current && !covered(m, KindBit(ScheduleKind::Monthly))) {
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
    for (const HeldRequest& held : s.record.held) {
        if (held.minute >= current && held.minute <= last && !covered(held.minute, kHeldBit)) {
            e.Consider(held.minute, kHeldBit);
        }
    }

    Request r;
    r.action = action;
    r.minute = e.minute;
    r.kinds = e.kinds;
    if (f.boot && c.running && BootOpen(s.madeBoot, s.record.cancelledBoot, locked, f.bootMinutes, *c.running)) {
        // Made in the minute the value is reached, or now when it has been; in a covered minute, at the next.
        const std::int64_t dueMs = static_cast<std::int64_t>(f.bootMinutes) * kMinuteMs -
                                   static_cast<std::int64_t>(c.running->ms);
        std::int64_t minute = MinuteOf(NowMs(c) + std::max<std::int64_t>(dueMs, 0));
        while (minute <= last && covered(minute, kBootBit)) ++minute;
        if (minute <= last && minute <= r.minute) {
            if (minute < r.minute) {
                r.minute = minute;
                r.kinds = 0;
            }
            r.kinds |= kBootBit;
            r.bootMinutes = f.bootMinutes;
        }
    }
    if (r.kinds == 0) return Request{};
    r.atMinute = r.minute;
    r.cancellable = (r.kinds & locked) == 0;
    return r;
}

namespace {

// Milliseconds from now until `r` is due; none where that cannot be told (no running time).
std::optional<std::int64_t> DueMs(const Request& r, const Clocks& c) {
    const std::int64_t minuteStart = r.minute * kMinuteMs - NowMs(c);
    std::optional<std::int64_t> due;
    if (r.kinds & ~kBootBit) due = minuteStart;
    if ((r.kinds & kBootBit) && c.running) {
        // Reached in an earlier minute that was covered: due when its own minute starts.
        const std::int64_t reached = static_cast<std::int64_t>(r.bootMinutes) * kMinuteMs -
                                     static_cast<std::int64_t>(c.running->ms);
        const std::int64_t boot = std::max(reached, minuteStart);
        due = due ? std::min(*due, boot) : boot;
    }
    return due;
}

}  // namespace

Request Scheduler::FirstOfBoth(const Clocks& c) const {
    const Request shutdown = NextOf(shutdown_, PowerAction::Shutdown, c);
    const Request restart = NextOf(restart_, PowerAction::Restart, c);
    if (!restart.Valid()) return shutdown;
    if (!shutdown.Valid()) return restart;
    // Due in the same millisecond, the shutdown is made first.
    const std::int64_t shutdownDue = DueMs(shutdown, c).value_or(kNone);
    const std::int64_t restartDue = DueMs(restart, c).value_or(kNone);
    return restartDue < shutdownDue ? restart : shutdown;
}

unsigned Scheduler::KindsMaking(const ActionState& s, const Request& r, const Clocks& c) const {
    const unsigned locked = s.schedules.lockedKinds;
    unsigned kinds = 0;
    for (ScheduleKind kind : kClockKinds) {
        if (KindMakes(s.inForce, kind, r.minute) &&
            !Covered(s.madeMinutes, s.record.cancelledMinutes, locked, r.minute, KindBit(kind))) {
            kinds |= KindBit(kind);
        }
    }
    if (HeldAt(s.record, r.minute) && !Covered(s.madeMinutes, s.record.cancelledMinutes, locked, r.minute, kHeldBit)) {
        kinds |= kHeldBit;
    }
    // The value that was announced, while it is the schedule's and nothing covers it.
    if ((r.kinds & kBootBit) && c.running && s.inForce.boot && s.inForce.bootMinutes == r.bootMinutes &&
        BootOpen(s.madeBoot, s.record.cancelledBoot, locked, r.bootMinutes, *c.running)) {
        kinds |= kBootBit;
    }
    return kinds;
}

std::int64_t Scheduler::AwakeSinceNotice(const Clocks& c) const {
    return std::max<std::int64_t>(Awake(c) - static_cast<std::int64_t>(announced_.awakeMs), 0);
}

bool Scheduler::Withdraw(const Clocks& c, std::int64_t dueMs) const {
    if (dueMs > kNoticeMs + kStepBackSlackMs) return true;
    if (!c.awakeMs) return false;
    const std::int64_t ticked = static_cast<std::int64_t>(c.tickMs) - static_cast<std::int64_t>(announced_.tickMs);
    const std::int64_t awake = static_cast<std::int64_t>(*c.awakeMs) - static_cast<std::int64_t>(announced_.awakeMs);
    return ticked - awake > kSleepGapMs;
}

std::int64_t Scheduler::MsUntilMade(const Clocks& c) const {
    const Request& r = announced_.request;
    if (!r.Valid()) return 0;
    const std::int64_t due = DueMs(r, c).value_or(0);
    return std::max(due, kNoticeMs - AwakeSinceNotice(c));
}

bool Scheduler::LetGo(const Clocks& c) {
    const std::int64_t current = MinuteIndex(c.now);
    auto outside = [current](std::int64_t m) { return m < current - kKeepMinutes || m > current + kKeepMinutes; };
    bool changed = false;
    for (PowerAction action : {PowerAction::Shutdown, PowerAction::Restart}) {
        ActionState& s = state(action);
        changed |= EraseIf(s.record.cancelledMinutes, outside);
        EraseIf(s.madeMinutes, outside);
        const bool announcedHere = announced_.request.Valid() && announced_.request.action == action;
        const std::int64_t announcedMinute = announced_.request.minute;
        // A held minute passed is made or missed; the one announced stays until its countdown ends.
        changed |= EraseIf(s.record.held, [&](const HeldRequest& h) {
            if (announcedHere && h.minute == announcedMinute) return false;
            return h.minute < current || h.minute > current + kKeepMinutes ||
                   (c.running && (h.origin.kinds & kBootBit) &&
                    !SameStartOfSystem(h.origin.boot.switchedOnTickMs, c.running->switchedOnTickMs));
        });
        if (c.running) {
            if (!OfThisStart(s.record.cancelledBoot, *c.running)) {
                s.record.cancelledBoot.reset();
                changed = true;
            }
            if (!OfThisStart(s.madeBoot, *c.running)) s.madeBoot.reset();
        }
    }
    return changed;
}

TickDecision Scheduler::Tick(const Clocks& c) {
    TickDecision d;
    d.recordChanged = LetGo(c);
    if (announced_.request.Valid()) {
        Request& r = announced_.request;
        ActionState& s = state(r.action);
        Request now = r;
        now.kinds = KindsMaking(s, r, c);
        const std::optional<std::int64_t> due = now.kinds ? DueMs(now, c) : std::nullopt;
        if (!due || Withdraw(c, *due)) {
            announced_ = Announcement{};
        } else {
            r.kinds = now.kinds;
            r.cancellable = (r.kinds & s.schedules.lockedKinds) == 0;
            const std::int64_t left = std::max(*due, kNoticeMs - AwakeSinceNotice(c));
            if (left <= 0) {
                // Made: not again in its minute, nor its value in this start of the system, even where
                // Windows refuses it.
                AddOnce(s.madeMinutes, r.minute);
                if ((r.kinds & kBootBit) && c.running) s.madeBoot = BootSkip{r.bootMinutes, c.running->switchedOnTickMs};
                d.recordChanged |= EraseIf(s.record.held, [&r](const HeldRequest& h) { return h.minute == r.minute; });
                d.fire = r;
                announced_ = Announcement{};
                return d;
            }
            r.atMinute = MinuteOf(NowMs(c) + left);
        }
    }
    if (!announced_.request.Valid()) {
        Request next = FirstOfBoth(c);
        const std::optional<std::int64_t> due = next.Valid() ? DueMs(next, c) : std::nullopt;
        if (due && *due <= kNoticeMs) {
            next.atMinute = MinuteOf(NowMs(c) + std::max(*due, kNoticeMs));
            announced_ = Announcement{next, c.tickMs, static_cast<std::uint64_t>(Awake(c))};
            d.notice = next;
        }
    }
    return d;
}

Request Scheduler::Next(const Clocks& c) const {
    if (announced_.request.Valid()) {
        Request r = announced_.request;
        r.atMinute = MinuteOf(NowMs(c) + MsUntilMade(c));
        return r;
    }
    Request r = FirstOfBoth(c);
    if (!r.Valid()) return r;
    // Not announced yet: made a minute after its notice at the earliest.
    r.atMinute = MinuteOf(NowMs(c) + std::max(DueMs(r, c).value_or(kNoticeMs), kNoticeMs));
    return r;
}

bool Scheduler::MayCancel(const Request& shown) const {
    const Request& r = announced_.request;
    return shown.SameAs(r) && (r.kinds & state(r.action).schedules.lockedKinds) == 0;
}

void Scheduler::Skip(ActionState& s, const Request& r, const Clocks& c) {
    AddOnce(s.record.cancelledMinutes, r.minute);
    EraseIf(s.record.held, [&r](const HeldRequest& h) { return h.minute == r.minute; });
    if ((r.kinds & kBootBit) && c.running) s.record.cancelledBoot = BootSkip{r.bootMinutes, c.running->switchedOnTickMs};
}

bool Scheduler::Cancel(const Request& shown, const Clocks& c) {
    if (!MayCancel(shown)) return false;
    const Request r = announced_.request;
    announced_ = Announcement{};
    Skip(state(r.action), r, c);
    return true;
}

bool Scheduler::PutOff(const Request& shown, const Clocks& c) {
    if (!MayCancel(shown)) return false;
    const Request r = announced_.request;
    ActionState& s = state(r.action);
    HeldRequest held;
    held.minute = MinuteOf(NowMs(c) + MsUntilMade(c)) + kPutOffMinutes;
    if (r.kinds & kAllKindBits) {
        held.origin.minute = r.minute;
        held.origin.kinds = r.kinds & kAllKindBits;
        if ((r.kinds & kBootBit) && c.running) held.origin.boot = BootSkip{r.bootMinutes, c.running->switchedOnTickMs};
    } else if (const HeldRequest* from = HeldAt(s.record, r.minute)) {
        held.origin = from->origin;
    }
    announced_ = Announcement{};
    Skip(s, r, c);
    if (!HeldAt(s.record, held.minute)) s.record.held.push_back(held);
    return true;
}

void Scheduler::Woke() { announced_ = Announcement{}; }

std::int64_t Scheduler::WakeDelayMs(const Clocks& c) const {
    const std::int64_t intoMinute = std::min(c.now.second, 59) * 1000 + std::clamp(c.millisecond, 0, 999);
    std::int64_t delay = kMinuteMs - intoMinute + kWakeMarginMs;
    if (announced_.request.Valid()) {
        // The countdown shows seconds; its last tick lands just after the moment the request is made.
        return std::clamp<std::int64_t>(MsUntilMade(c) + kWakeMarginMs, kWakeMarginMs, 1000);
    }
    if (!c.running) return delay;
    for (const ActionState* s : {&shutdown_, &restart_}) {
        if (!s->inForce.boot) continue;
        const std::int64_t dueMs = static_cast<std::int64_t>(s->inForce.bootMinutes) * kMinuteMs -
                                   static_cast<std::int64_t>(c.running->ms);
        if (dueMs > kNoticeMs) delay = std::min(delay, dueMs - kNoticeMs + kWakeMarginMs);
    }
    return delay;
}

void Scheduler::Restore(PowerAction action, const ActionRecord& record, const Clocks& c) {
    ActionState& s = state(action);
    const std::int64_t current = MinuteIndex(c.now);
    for (std::int64_t m : record.cancelledMinutes) {
        if (m >= current - kKeepMinutes && m <= current + kKeepMinutes) AddOnce(s.record.cancelledMinutes, m);
    }
    // Without a running time (no minutes-after-start schedule now) it cannot be told whether a value's
    // start is this one: kept, it covers nothing until such a schedule is back and a tick can tell.
    if (record.cancelledBoot && record.cancelledBoot->bootMinutes > 0 &&
        (!c.running || OfThisStart(record.cancelledBoot, *c.running))) {
        s.record.cancelledBoot = record.cancelledBoot;
    }
    for (const HeldRequest& h : record.held) {
        if (h.minute < current || h.minute > current + kKeepMinutes || HeldAt(s.record, h.minute)) continue;
        if (!OriginMade(s.inForce, s.schedules.set, h.origin)) continue;
        if ((h.origin.kinds & kBootBit) && (!c.running || !OfThisStart(h.origin.boot, *c.running))) continue;
        s.record.held.push_back(h);
    }
}

// The records are only ever the program's own: <charconv> reads and writes them without the C
// runtime's scanf, which alone would add more to the program than this whole file.
namespace {

template <typename T>
void AppendNumber(std::string& text, T value) {
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendBoot(std::string& text, const BootSkip& boot) {
    AppendNumber(text, boot.bootMinutes);
    text += '@';
    AppendNumber(text, boot.switchedOnTickMs);
}

// Reads one number at `p`, and moves `p` past it; false for anything else.
template <typename T>
bool ReadNumber(const char*& p, const char* last, T& value) {
    if (p == last || *p < '0' || *p > '9') return false;  // no sign, no blank
    const auto [at, error] = std::from_chars(p, last, value);
    if (error != std::errc()) return false;
    p = at;
    return true;
}

bool Expect(const char*& p, const char* last, char c) {
    if (p == last || *p != c) return false;
    ++p;
    return true;
}

bool ReadBoot(const char*& p, const char* last, BootSkip& boot) {
    return ReadNumber(p, last, boot.bootMinutes) && boot.bootMinutes > 0 && Expect(p, last, '@') &&
           ReadNumber(p, last, boot.switchedOnTickMs);
}

constexpr char kRecordVersion[] = "1;";

}  // namespace

std::string RecordText(const ActionRecord& record) {
    std::string text;
    auto next = [&text] { text += text.empty() ? kRecordVersion : ","; };
    for (std::int64_t m : record.cancelledMinutes) {
        next();
        text += 'C';
        AppendNumber(text, m);
    }
    if (record.cancelledBoot) {
        next();
        text += 'B';
        AppendBoot(text, *record.cancelledBoot);
    }
    for (const HeldRequest& h : record.held) {
        next();
        text += 'P';
        AppendNumber(text, h.minute);
        text += '=';
        AppendNumber(text, h.origin.minute);
        text += ':';
        AppendNumber(text, h.origin.kinds);
        if (h.origin.kinds & kBootBit) {
            text += ':';
            AppendBoot(text, h.origin.boot);
        }
    }
    return text;
}

std::optional<ActionRecord> ParseRecord(const std::string& text) {
    const char* p = text.data();
    const char* const last = p + text.size();
    for (const char* v = kRecordVersion; *v; ++v) {
        if (!Expect(p, last, *v)) return std::nullopt;
    }
    ActionRecord record;
    while (p != last) {
        const char kind = *p++;
        if (kind == 'C') {
            std::int64_t m = 0;
            if (!ReadNumber(p, last, m)) return std::nullopt;
            AddOnce(record.cancelledMinutes, m);
        } else if (kind == 'B') {
            BootSkip boot;
            if (record.cancelledBoot || !ReadBoot(p, last, boot)) return std::nullopt;
            record.cancelledBoot = boot;
        } else if (kind == 'P') {
            HeldRequest h;
            if (!ReadNumber(p, last, h.minute) || !Expect(p, last, '=') || !ReadNumber(p, last, h.origin.minute) ||
                !Expect(p, last, ':') || !ReadNumber(p, last, h.origin.kinds)) {
                return std::nullopt;
            }
            if (h.origin.kinds == 0 || (h.origin.kinds & ~kAllKindBits) != 0) return std::nullopt;
            if ((h.origin.kinds & kBootBit) && !(Expect(p, last, ':') && ReadBoot(p, last, h.origin.boot))) {
                return std::nullopt;
            }
            record.held.push_back(h);
        } else {
            return std::nullopt;
        }
        // One comma between two entries, nothing else.
        if (p != last && (!Expect(p, last, ',') || p == last)) return std::nullopt;
    }
    return record;
}

}  // namespace ts
