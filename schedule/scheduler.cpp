#include "schedule/scheduler.h"

#include <algorithm>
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
// While a request is announced a tick comes every second. Two ticks further apart than this mean the
// countdown stood still where the user looked at it (the process was stopped, its loop hung, the
// computer slept with no word of it): the notice is withdrawn and a whole minute starts again. It fails
// toward waiting; against it stands only a machine so loaded that the program's timer is late by
// seconds, which then shows the user a countdown that starts again instead of one that jumps.
constexpr std::int64_t kTickGapMs = 5000;
// How far before a minute's start a put-off's due may land and still be that minute's.
constexpr std::int64_t kHeldSnapMs = 2000;
// A cancelled or made minute is also kept while the wall clock is within this of it.
constexpr std::int64_t kKeepMinutes = kKeepMs / kMinuteMs;
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
constexpr unsigned kBootBit = KindBit(ScheduleKind::Boot);
constexpr unsigned kClockBits = kAllKindBits & ~kBootBit;
constexpr ScheduleKind kClockKinds[] = {ScheduleKind::Once, ScheduleKind::Daily, ScheduleKind::Weekly,
                                        ScheduleKind::Monthly};

// Removes what `drop` says; true when there was any.
template <typename T, typename Pred>
bool EraseIf(std::vector<T>& items, Pred drop) {
    const auto end = std::remove_if(items.begin(), items.end(), drop);
    const bool dropped = end != items.end();
    items.erase(end, items.end());
    return dropped;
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
    std::int64_t heldMinute = 0;
    void Consider(std::int64_t m, unsigned kind, std::int64_t held = 0) {
        if (m < minute) {
            minute = m;
            kinds = kind;
            heldMinute = held;
        } else if (m == minute && m != kNone) {
            if ((kind & kHeldBit) && !(kinds & kHeldBit)) heldMinute = held;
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

// A locked sleep hibernates only where the administrator said so.
bool HibernatesAs(const ActionSchedules& schedules, bool cancellable) {
    return schedules.set.Hibernate && (cancellable || schedules.modeByPolicy);
}

// A value of another kernel start, or of one that cannot be told, covers nothing: its request is
// announced a minute ahead again, never skipped unseen.
bool OfThisStart(const BootSkip& skip, const RunningTime& running) {
    return SameStartOfSystem(skip.start, running.start);
}

bool SameBoot(const std::vector<BootSkip>& skips, std::int32_t bootMinutes, const RunningTime& running) {
    return std::any_of(skips.begin(), skips.end(), [&](const BootSkip& s) {
        return s.bootMinutes == bootMinutes && OfThisStart(s, running);
    });
}

// Whether the schedules would still have made the request a put-off came from: any clock kind at its
// minute, or the same minutes-after-start value.
bool OriginMade(const SchedulesInForce& f, const ScheduleSet& set, const Origin& origin) {
    for (ScheduleKind kind : kClockKinds) {
        if (KindMakes(f, kind, origin.minute)) return true;
    }
    return (origin.kinds & kBootBit) && f.boot && set.BootMinutes == origin.boot.bootMinutes;
}

const HeldRequest* HeldNamed(const ActionRecord& record, std::int64_t minute) {
    for (const HeldRequest& h : record.held) {
        if (h.minute == minute) return &h;
    }
    return nullptr;
}

void Keep(std::vector<KeptMinute>& kept, std::int64_t minute, std::uint64_t tickMs) {
    if (!HasMinute(kept, minute)) kept.push_back(KeptMinute{minute, Stamp{kKeepMs, tickMs}});
}

// Beyond kMaxKept, those with the least time left go first.
template <typename T, typename Left>
bool KeepAtMost(std::vector<T>& items, Left left) {
    bool dropped = false;
    while (items.size() > kMaxKept) {
        items.erase(std::min_element(items.begin(), items.end(),
                                     [&left](const T& a, const T& b) { return left(a) < left(b); }));
        dropped = true;
    }
    return dropped;
}

}  // namespace

bool Scheduler::SetSchedules(const std::array<ActionSchedules, kPowerActions>& actions) {
    bool changed = false;
    for (int i = 0; i < kPowerActions; ++i) {
        ActionState& s = actions_[i];
        s.schedules = actions[i];
        s.inForce = ReadInForce(s.schedules.set);
        changed |= EraseIf(s.record.held, [&s](const HeldRequest& h) {
            return !OriginMade(s.inForce, s.schedules.set, h.origin);
        });
    }
    return changed;
}

bool Scheduler::UsesRunningTime() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const ActionState& s) { return s.schedules.set.BootMinutes > 0; });
}

bool Scheduler::HeldByPolicy(const Clocks& c) const {
    // Announced and locked, or a locked minute the clock stepped over still to be made: such a request
    // is to come though no schedule's next minute says so.
    if (announced_.request.Valid() && !announced_.request.cancellable) return true;
    return std::any_of(actions_.begin(), actions_.end(), [&c](const ActionState& s) {
        if (s.steppedOver) return true;
        for (int k = 0; k < kScheduleKinds; ++k) {
            const ScheduleKind kind = static_cast<ScheduleKind>(k);
            if (!(s.schedules.lockedKinds & KindBit(kind)) || !InForce(s.inForce, kind)) continue;
            // A one-off whose minute has gone holds nothing.
            if (kind != ScheduleKind::Once || OnceMinute(s.inForce) >= MinuteIndex(c.now)) return true;
        }
        return false;
    });
}

bool Scheduler::UsesZone() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const ActionState& s) { return s.inForce.oncePass != MinutePass::Only; });
}

namespace {

// A put-off of a request an administrator now forbids cancelling covers nothing: the request comes back
// as its schedules make it.
bool HeldLocked(const HeldRequest& h, unsigned locked) { return (h.origin.kinds & locked) != 0; }

}  // namespace

bool Scheduler::MadeTrusted(const ActionState& s, std::int64_t minute, const Clocks& c) const {
    if (std::find(s.madeHere.begin(), s.madeHere.end(), minute) != s.madeHere.end()) return true;
    if (!HasMinute(s.record.made, minute)) return false;
    // A restart's own minute, made by the copy before Windows started again: the kernel started within
    // two minutes after it. Anyone running as the user can write such an entry too, so it is trusted only
    // there, where at worst it silences a locked minute that Windows was restarting through.
    const std::int64_t startedMinute = MinuteOf(NowMs(c) - static_cast<std::int64_t>(c.tickMs));
    return minute <= startedMinute && minute >= startedMinute - 2;
}

// Whether the user's word or an earlier request covers `kinds` at `minute`. For kinds an administrator
// locked the record is input anyone running as the user can write: a cancel never covers them and a
// made minute only where this program can tell it made it (MadeTrusted). Fails toward announcing.
bool Scheduler::Covers(const ActionState& s, std::int64_t minute, unsigned kinds, const Clocks& c) const {
    const unsigned locked = s.schedules.lockedKinds;
    if ((kinds & locked) == 0) return HasMinute(s.record.made, minute) || HasMinute(s.record.cancelled, minute);
    return MadeTrusted(s, minute, c);
}

// Whether a minutes-after-start value still makes a request in this start of the system: not made yet,
// and not cancelled where the user may cancel it. A locked value counts only this copy's own request.
bool Scheduler::BootOpenFor(const ActionState& s, std::int32_t bootMinutes, const Clocks& c) const {
    if (!c.running) return false;
    if (s.schedules.lockedKinds & kBootBit) {
        return std::find(s.bootsMadeHere.begin(), s.bootsMadeHere.end(), bootMinutes) == s.bootsMadeHere.end();
    }
    return !SameBoot(s.record.madeBoots, bootMinutes, *c.running) &&
           !SameBoot(s.record.cancelledBoots, bootMinutes, *c.running);
}

Request Scheduler::NextOf(const ActionState& s, PowerAction action, const Clocks& c) const {
    const std::int64_t current = MinuteIndex(c.now);
    const std::int64_t last = LookAheadEnd(c.now);
    const std::int64_t today = FloorDiv(current, kMinutesPerDay);
    const SchedulesInForce& f = s.inForce;
    const unsigned locked = s.schedules.lockedKinds;
    auto covered = [this, &s, &c](std::int64_t m, unsigned kinds) { return Covers(s, m, kinds, c); };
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
        // A one-off set for the second pass of a minute that comes twice is not made in the first, nor one
        // for the first in the second. Without the zone's rules which pass this is cannot be told: one for
        // the second pass waits, never comes an hour early.
        const MinutePass pass = f.oncePass;
        const bool otherPass = pass != MinutePass::Only &&
                               (c.repeated.known ? c.repeated.Holds(m) && c.repeated.Next(m) != pass
                                                 : pass == MinutePass::Second);
        if (m >= current && m <= last && !otherPass && !covered(m, KindBit(ScheduleKind::Once))) {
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
    // The minute of a request that left the stage unmade: this action's request of the same minute had
    // to wait for it, and comes now, however late.
    if (successorMinute_ && *successorMinute_ < current) {
        const std::int64_t m = *successorMinute_;
        unsigned kinds = 0;
        for (ScheduleKind kind : kClockKinds) {
            if (KindMakes(f, kind, m) && !covered(m, KindBit(kind))) kinds |= KindBit(kind);
        }
        if (kinds) e.Consider(m, kinds);
    }
    // Stepped over by the clock: due at once, in its own minute's name, until it is made.
    if (s.steppedOver && !MadeTrusted(s, *s.steppedOver, c)) {
        unsigned kinds = 0;
        for (ScheduleKind kind : kClockKinds) {
            if ((locked & KindBit(kind)) && KindMakes(f, kind, *s.steppedOver)) kinds |= KindBit(kind);
        }
        if (kinds) e.Consider(*s.steppedOver, kinds);
    }
    for (const HeldRequest& h : s.record.held) {
        std::int64_t m;
        if (HeldLocked(h, locked)) {
            // Its origin comes back by itself where it is still to come; where it has passed, the held
            // request is due at once, with a minute's countdown and no choice.
            if ((h.origin.kinds & kBootBit) || h.origin.minute >= current) continue;
            m = current;
        } else {
            const std::int64_t dueMs = h.due.LeftAt(c.tickMs);
            // Missed: the program did not run when it was due; unless it waited for a request of its minute.
            if (dueMs < -kMinuteMs && h.minute != successorMinute_) continue;
            // The tick count and the wall clock step apart by milliseconds: a due that lands just before a
            // minute's start is that minute's, and waits for it (DueMs), never the minute before.
            m = MinuteOf(NowMs(c) + std::max<std::int64_t>(dueMs, 0) + kHeldSnapMs);
        }
        if (m <= last && !covered(m, HeldLocked(h, locked) ? h.origin.kinds : kHeldBit)) e.Consider(m, kHeldBit, h.minute);
    }

    Request r;
    r.action = action;
    r.minute = e.minute;
    r.kinds = e.kinds;
    r.heldMinute = e.heldMinute;
    if (f.boot && c.running && BootOpenFor(s, f.bootMinutes, c)) {
        // Made in the minute the value is reached, or now when it has been; in a covered minute, at the next.
        const std::int64_t dueMs = static_cast<std::int64_t>(f.bootMinutes) * kMinuteMs -
                                   static_cast<std::int64_t>(c.running->ms);
        std::int64_t minute = MinuteOf(NowMs(c) + std::max<std::int64_t>(dueMs, 0));
        while (minute <= last && covered(minute, kBootBit)) ++minute;
        if (minute <= last && minute <= r.minute) {
            if (minute < r.minute) {
                r.minute = minute;
                r.kinds = 0;
                r.heldMinute = 0;
            }
            r.kinds |= kBootBit;
            r.bootMinutes = f.bootMinutes;
        }
    }
    if (r.kinds == 0) return Request{};
    r.atMinute = r.minute;
    r.cancellable = Cancellable(s, r);
    r.hibernate = HibernatesAs(s.schedules, r.cancellable);
    return r;
}

bool Scheduler::Cancellable(const ActionState& s, const Request& r) const {
    const unsigned locked = s.schedules.lockedKinds;
    if (r.kinds & locked) return false;
    const HeldRequest* h = (r.kinds & kHeldBit) ? HeldNamed(s.record, r.heldMinute) : nullptr;
    return !h || !HeldLocked(*h, locked);
}

std::optional<std::int64_t> Scheduler::DueMs(const Request& r, const Clocks& c) const {
    const ActionState& s = state(r.action);
    const std::int64_t minuteStart = r.minute * kMinuteMs - NowMs(c);
    std::optional<std::int64_t> due;
    auto consider = [&due](std::int64_t ms) { due = due ? std::min(*due, ms) : ms; };
    if (r.kinds & kClockBits) consider(minuteStart);
    if (r.kinds & kHeldBit) {
        if (const HeldRequest* h = HeldNamed(s.record, r.heldMinute)) {
            // Ten real minutes, whatever the wall clock did meanwhile; one an administrator now forbids
            // cancelling is due in its minute at the latest.
            const std::int64_t held = h->due.LeftAt(c.tickMs);
            consider(HeldLocked(*h, s.schedules.lockedKinds) ? std::min(held, minuteStart) : std::max(held, minuteStart));
        }
    }
    if ((r.kinds & kBootBit) && c.running) {
        // Reached in an earlier minute that was covered: due when its own minute starts.
        const std::int64_t reached = static_cast<std::int64_t>(r.bootMinutes) * kMinuteMs -
                                     static_cast<std::int64_t>(c.running->ms);
        consider(std::max(reached, minuteStart));
    }
    return due;
}

Request Scheduler::FirstOfAll(const Clocks& c) const {
    Request first;
    std::int64_t firstDue = kNone;
    for (PowerAction action : kPowerActionsInOrder) {
        const Request r = NextOf(state(action), action, c);
        if (!r.Valid()) continue;
        // Due in the same millisecond, the action earlier in the order is made first.
        const std::int64_t due = DueMs(r, c).value_or(kNone - 1);
        if (!first.Valid() || due < firstDue) {
            first = r;
            firstDue = due;
        }
    }
    return first;
}

unsigned Scheduler::KindsMaking(const ActionState& s, const Request& r, const Clocks& c) const {
    const unsigned locked = s.schedules.lockedKinds;
    unsigned kinds = 0;
    for (ScheduleKind kind : kClockKinds) {
        if (KindMakes(s.inForce, kind, r.minute) && !Covers(s, r.minute, KindBit(kind), c)) {
            kinds |= KindBit(kind);
        }
    }
    if (r.kinds & kHeldBit) {
        const HeldRequest* h = HeldNamed(s.record, r.heldMinute);
        if (h && !Covers(s, r.minute, HeldLocked(*h, locked) ? h->origin.kinds : kHeldBit, c)) {
            kinds |= kHeldBit;
        }
    }
    // The value that was announced, while it is the schedule's and nothing covers it.
    if ((r.kinds & kBootBit) && c.running && s.inForce.boot && s.inForce.bootMinutes == r.bootMinutes &&
        BootOpenFor(s, r.bootMinutes, c)) {
        kinds |= kBootBit;
    }
    return kinds;
}

std::int64_t Scheduler::AwakeSinceNotice(const Clocks& c) const {
    // Not seen yet: its minute has not started.
    if (!announced_.seen) return 0;
    return std::max<std::int64_t>(Awake(c) - static_cast<std::int64_t>(announced_.awakeMs), 0);
}

bool Scheduler::Withdraw(const Clocks& c, std::int64_t dueMs, std::optional<std::uint64_t> lastTickMs) const {
    if (dueMs > kNoticeMs + kStepBackSlackMs) return true;
    if (!lastTickMs || c.tickMs < *lastTickMs || c.tickMs - *lastTickMs > static_cast<std::uint64_t>(kTickGapMs)) {
        return true;
    }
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

CountdownView Scheduler::Countdown(const Clocks& c) const {
    CountdownView view;
    // Recording takes milliseconds: the countdown stays as it was, and one set aside shows again only
    // where the lock holds it up.
    view.show = state_ == RequestState::Shown ||
                (state_ == RequestState::Recording && (!recordingAside_ || heldForRecord_));
    view.request = announced_.request;
    view.msLeft = MsUntilMade(c);
    view.waitingForRecord = heldForRecord_ && view.msLeft <= 0;
    if (state_ == RequestState::Recording) view.msLeft = 0;
    return view;
}

bool Scheduler::LetGoOf(ActionState& s, PowerAction action, const Clocks& c) {
    const std::int64_t current = MinuteIndex(c.now);
    const std::uint64_t tick = c.tickMs;
    // Kept a day of real time, and as long as the wall clock is within a day of it: neither a clock
    // stepped away and back nor one set back over it brings the request round.
    auto expired = [current, tick](const KeptMinute& k) {
        return k.life.LeftAt(tick) <= 0 && (k.minute < current - kKeepMinutes || k.minute > current + kKeepMinutes);
    };
    auto left = [tick](const KeptMinute& k) { return k.life.LeftAt(tick); };
    bool changed = EraseIf(s.record.cancelled, expired) | KeepAtMost(s.record.cancelled, left);
    changed |= EraseIf(s.record.made, expired) | KeepAtMost(s.record.made, left);
    const bool announcedHere = announced_.request.Valid() && announced_.request.action == action &&
                               (announced_.request.kinds & kHeldBit);
    const std::int64_t announcedHeld = announced_.request.heldMinute;
    // The minute of the request in hand (announced, on its way to the record, or asked for): a held
    // request of that minute waits for its turn after it.
    std::optional<std::int64_t> inHand;
    if (announced_.request.Valid()) inHand = announced_.request.minute;
    else if (state_ == RequestState::Requested) inHand = requestedMinute_;
    // A held request a minute past its due is made or missed; the one announced stays until its
    // countdown ends.
    changed |= EraseIf(s.record.held, [&](const HeldRequest& h) {
        if (announcedHere && h.minute == announcedHeld) return false;
        if (h.minute == successorMinute_ || h.minute == inHand) return false;  // its turn comes after that request
        return h.due.LeftAt(tick) < -kMinuteMs ||
               (c.running && (h.origin.kinds & kBootBit) && !OfThisStart(h.origin.boot, *c.running));
    });
    changed |= KeepAtMost(s.record.held, [tick](const HeldRequest& h) { return h.due.LeftAt(tick); });
    if (c.running) {
        auto otherStart = [&c](const BootSkip& b) { return !OfThisStart(b, *c.running); };
        changed |= EraseIf(s.record.cancelledBoots, otherStart);
        changed |= EraseIf(s.record.madeBoots, otherStart);
    }
    return changed;
}

bool Scheduler::LetGo(const Clocks& c) {
    bool changed = false;
    for (PowerAction action : kPowerActionsInOrder) changed |= LetGoOf(state(action), action, c);
    return changed;
}

void Scheduler::Made(ActionState& s, const Request& r, const Clocks& c) {
    // Not again in its minute, nor its value in this start of the system, by this run or any other of
    // the user's, even where Windows refuses it.
    Keep(s.record.made, r.minute, c.tickMs);
    s.madeHere.push_back(r.minute);
    if (s.steppedOver == r.minute) s.steppedOver.reset();
    if ((r.kinds & kBootBit) && c.running) {
        s.record.madeBoots.push_back(BootSkip{r.bootMinutes, c.running->start});
        s.bootsMadeHere.push_back(r.bootMinutes);
    }
    if (r.kinds & kHeldBit) EraseIf(s.record.held, [&r](const HeldRequest& h) { return h.minute == r.heldMinute; });
}

void Scheduler::Announce(const Clocks& c, TickDecision& d) {
    Request next = FirstOfAll(c);
    const std::optional<std::int64_t> due = next.Valid() ? DueMs(next, c) : std::nullopt;
    if (!due || *due > kNoticeMs) return;
    next.atMinute = MinuteOf(NowMs(c) + std::max(*due, kNoticeMs));
    if (++notices_ == 0) ++notices_;
    next.notice = notices_;
    announced_ = Announcement{next, c.tickMs, static_cast<std::uint64_t>(Awake(c)), false};
    state_ = RequestState::Shown;
    d.notice = next;
}

void Scheduler::NoteStepForward(const Clocks& c) {
    const std::int64_t wall = NowMs(c);
    const std::optional<std::int64_t> lastWall = lastWallMs_;
    lastWallMs_ = wall;
    if (!lastWall || !lastTickMs_ || c.tickMs < *lastTickMs_) return;
    // The wall clock ran ahead of the tick count: it was set forward, or its zone changed. Minutes it
    // went over were never the current one. A sleep moves both alike, so what was slept through stays
    // missed, as a minute the program did not run.
    const std::int64_t ticked = static_cast<std::int64_t>(c.tickMs - *lastTickMs_);
    if (wall - *lastWall - ticked <= kStepBackSlackMs) return;
    const std::int64_t from = MinuteOf(*lastWall) + 1;
    const std::int64_t to = MinuteIndex(c.now);  // the current minute is announced as any other
    for (ActionState& s : actions_) {
        const unsigned locked = s.schedules.lockedKinds & kClockBits;
        // One made meanwhile, or no longer locked (a policy refresh): the next step may find another.
        if (s.steppedOver && (MadeTrusted(s, *s.steppedOver, c) || !locked)) s.steppedOver.reset();
        if (!locked || s.steppedOver) continue;
        // An administrator's schedule that may not be cancelled is not dodged by moving the clock: the
        // first of its minutes gone over is due at once.
        const SchedulesInForce& f = s.inForce;
        for (std::int64_t day = FloorDiv(from, kMinutesPerDay); day * kMinutesPerDay < to && !s.steppedOver; ++day) {
            for (ScheduleKind kind : kClockKinds) {
                if (!(locked & KindBit(kind)) || !InForce(f, kind)) continue;
                const TimeOfDay& time = kind == ScheduleKind::Once    ? f.onceTime
                                        : kind == ScheduleKind::Daily ? f.dailyTime
                                        : kind == ScheduleKind::Weekly ? f.weeklyTime
                                                                       : f.monthlyTime;
                const std::int64_t m = day * kMinutesPerDay + MinuteOfDay(time);
                if (m < from || m >= to || !KindMakes(f, kind, m) || MadeTrusted(s, m, c)) continue;
                s.steppedOver = s.steppedOver ? std::min(*s.steppedOver, m) : m;
            }
        }
    }
}

TickDecision Scheduler::Tick(const Clocks& c, bool recordRead) {
    TickDecision d;
    NoteStepForward(c);
    const std::optional<std::uint64_t> lastTickMs = lastTickMs_;
    lastTickMs_ = c.tickMs;
    d.recordChanged = LetGo(c);
    if (state_ == RequestState::Requested) {
        if (RequestedWaitMs(c) < kSessionEndWaitMs) return d;
        Ended(RequestOutcome::Refused, c);
    }
    // Its made minute on its way to the record: the host says when it is there (Recorded).
    if (state_ == RequestState::Recording) return d;
    if (state_ == RequestState::Shown || state_ == RequestState::SetAside) {
        Request& r = announced_.request;
        ActionState& s = state(r.action);
        Request now = r;
        now.kinds = KindsMaking(s, r, c);
        const std::optional<std::int64_t> due = now.kinds ? DueMs(now, c) : std::nullopt;
        if (!due) {
            // Nothing makes it any more: the next action of its minute has its turn.
            successorMinute_ = r.minute;
            announced_ = Announcement{};
            state_ = RequestState::Quiet;
        } else if (Withdraw(c, *due, lastTickMs)) {
            // Unseen (a sleep, a clock set back, ticks that stopped): its minute goes as one passed unseen.
            successorMinute_.reset();
            announced_ = Announcement{};
            state_ = RequestState::Quiet;
        } else {
            r.kinds = now.kinds;
            r.cancellable = Cancellable(s, r);
            r.hibernate = HibernatesAs(s.schedules, r.cancellable);
            const std::int64_t left = std::max(*due, kNoticeMs - AwakeSinceNotice(c));
            heldForRecord_ = false;
            if (left <= 0) {
                // Another copy may have cancelled or made it: a user's request is not made until the record
                // is read. A locked one is made all the same; no word in the record covers it anyway.
                if (!recordRead && r.cancellable) {
                    heldForRecord_ = true;
                    return d;
                }
                Made(s, r, c);
                d.recordChanged = true;
                if (r.cancellable) {
                    // A user's: asked for once its made minute is in the record (Recorded). The countdown
                    // stays as it is meanwhile, at 0.
                    recordingAside_ = state_ == RequestState::SetAside;
                    state_ = RequestState::Recording;
                    d.record = r;
                    return d;
                }
                d.fire = r;
                Asked(r, c);
                return d;
            }
            r.atMinute = MinuteOf(NowMs(c) + left);
        }
    }
    if (state_ == RequestState::Quiet) {
        Announce(c, d);
        // Every request of the successor's minute has had its turn.
        if (successorMinute_ && (!d.notice.Valid() || d.notice.minute != *successorMinute_)) successorMinute_.reset();
    }
    return d;
}

Request Scheduler::Next(const Clocks& c) const {
    if (announced_.request.Valid()) {
        Request r = announced_.request;
        r.atMinute = MinuteOf(NowMs(c) + MsUntilMade(c));
        return r;
    }
    Request r = FirstOfAll(c);
    if (!r.Valid()) return r;
    // Not announced yet: made a minute after its notice at the earliest.
    r.atMinute = MinuteOf(NowMs(c) + std::max(DueMs(r, c).value_or(kNoticeMs), kNoticeMs));
    return r;
}

bool Scheduler::MayCancel(const Request& shown) const {
    const Request& r = announced_.request;
    return shown.SameAs(r) && Cancellable(state(r.action), r);
}

void Scheduler::Skip(ActionState& s, const Request& r, const Clocks& c) {
    Keep(s.record.cancelled, r.minute, c.tickMs);
    if (r.kinds & kHeldBit) EraseIf(s.record.held, [&r](const HeldRequest& h) { return h.minute == r.heldMinute; });
    if ((r.kinds & kBootBit) && c.running) {
        const BootSkip boot{r.bootMinutes, c.running->start};
        if (std::find(s.record.cancelledBoots.begin(), s.record.cancelledBoots.end(), boot) == s.record.cancelledBoots.end()) {
            s.record.cancelledBoots.push_back(boot);
        }
    }
}

bool Scheduler::Cancel(const Request& shown, const Clocks& c) {
    if (!MayCancel(shown)) return false;
    const Request r = announced_.request;
    announced_ = Announcement{};
    state_ = RequestState::Quiet;
    Skip(state(r.action), r, c);
    successorMinute_ = r.minute;
    return true;
}

bool Scheduler::PutOff(const Request& shown, const Clocks& c) {
    if (!MayCancel(shown)) return false;
    const Request r = announced_.request;
    ActionState& s = state(r.action);
    HeldRequest held;
    held.minute = MinuteOf(NowMs(c) + MsUntilMade(c)) + kPutOffMinutes;
    // Ten minutes after the minute it would have been made in, measured from now on the tick count: a
    // change of daylight saving time in between neither drops it nor puts it off by an hour more.
    held.due = Stamp{held.minute * kMinuteMs - NowMs(c), c.tickMs};
    if (r.kinds & kAllKindBits) {
        held.origin.minute = r.minute;
        held.origin.kinds = r.kinds & kAllKindBits;
        if ((r.kinds & kBootBit) && c.running) held.origin.boot = BootSkip{r.bootMinutes, c.running->start};
    } else if (const HeldRequest* from = HeldNamed(s.record, r.heldMinute)) {
        held.origin = from->origin;
    }
    announced_ = Announcement{};
    state_ = RequestState::Quiet;
    Skip(s, r, c);
    if (!HeldNamed(s.record, held.minute)) s.record.held.push_back(held);
    successorMinute_ = r.minute;
    return true;
}

void Scheduler::Seen(std::uint32_t notice, const Clocks& c) {
    if (announced_.seen || !announced_.request.Valid() || announced_.request.notice != notice) return;
    announced_.tickMs = c.tickMs;
    announced_.awakeMs = static_cast<std::uint64_t>(Awake(c));
    announced_.seen = true;
}

void Scheduler::SetAside(const Request& shown) {
    if (state_ == RequestState::Shown && shown.notice == announced_.request.notice) state_ = RequestState::SetAside;
}

void Scheduler::BringBack() {
    if (state_ == RequestState::SetAside) state_ = RequestState::Shown;
}

void Scheduler::Woke() {
    // What was slept through stays missed, a request waiting for its turn in its minute too.
    successorMinute_.reset();
    if (state_ != RequestState::Shown && state_ != RequestState::SetAside) return;
    announced_ = Announcement{};
    state_ = RequestState::Quiet;
}

void Scheduler::Ended(RequestOutcome outcome, const Clocks& c) {
    if (state_ == RequestState::Recording && outcome == RequestOutcome::NotRecorded) {
        requestedAction_ = announced_.request.action;
        requestedHibernate_ = announced_.request.hibernate;
        requestedMinute_ = announced_.request.minute;
        announced_ = Announcement{};
        heldForRecord_ = false;
        state_ = RequestState::Requested;
    }
    if (state_ != RequestState::Requested) return;
    state_ = RequestState::Quiet;
    successorMinute_ = requestedMinute_;
    unfinished_ = Unfinished{requestedAction_, outcome == RequestOutcome::Failed,
                             outcome == RequestOutcome::NotRecorded, requestedHibernate_};
    unfinishedUntilTickMs_ = c.tickMs + kUnfinishedShownMs;
}

void Scheduler::Slept() {
    if (state_ != RequestState::Requested || requestedAction_ != PowerAction::Sleep) return;
    state_ = RequestState::Quiet;
}

void Scheduler::Asked(const Request& r, const Clocks& c) {
    requestedAction_ = r.action;
    requestedMinute_ = r.minute;
    requestedHibernate_ = r.hibernate;
    requestedTickMs_ = c.tickMs;
    requestedAwakeMs_ = static_cast<std::uint64_t>(Awake(c));
    announced_ = Announcement{};
    heldForRecord_ = false;
    state_ = RequestState::Requested;
    unfinished_.reset();
}

std::optional<Request> Scheduler::Recorded(const Clocks& c) {
    if (state_ != RequestState::Recording) return std::nullopt;
    const Request r = announced_.request;
    Asked(r, c);
    return r;
}

void Scheduler::RecordHeld() {
    if (state_ == RequestState::Recording) heldForRecord_ = true;
}

void Scheduler::NotAsked() {
    if (state_ != RequestState::Recording) return;
    // Another copy cancelled or made it: the next action of its minute has its turn.
    successorMinute_ = announced_.request.minute;
    announced_ = Announcement{};
    heldForRecord_ = false;
    state_ = RequestState::Quiet;
}

std::int64_t Scheduler::RequestedWaitMs(const Clocks& c) const {
    // A sleep's call returns after the wake: the time asleep is no wait for it. Without an awake count
    // the tick count stands in, and a long sleep may then end the wait early: said as unfinished, never
    // made again, since its minute stays made.
    if (requestedAction_ == PowerAction::Sleep) return Awake(c) - static_cast<std::int64_t>(requestedAwakeMs_);
    return static_cast<std::int64_t>(c.tickMs - requestedTickMs_);
}

std::optional<Unfinished> Scheduler::UnfinishedNow(const Clocks& c) const {
    if (unfinished_ && c.tickMs < unfinishedUntilTickMs_) return unfinished_;
    return std::nullopt;
}

std::int64_t Scheduler::WakeDelayMs(const Clocks& c) const {
    if (state_ == RequestState::Requested) {
        const std::int64_t waited = RequestedWaitMs(c);
        return std::clamp<std::int64_t>(kSessionEndWaitMs - waited + kWakeMarginMs, kWakeMarginMs, kMinuteMs);
    }
    if (announced_.request.Valid()) {
        // The countdown shows seconds; its last tick lands just after the moment the request is made.
        return std::clamp<std::int64_t>(MsUntilMade(c) + kWakeMarginMs, kWakeMarginMs, 1000);
    }
    const std::int64_t intoMinute = std::min(c.now.second, 59) * 1000 + std::clamp(c.millisecond, 0, 999);
    std::int64_t delay = kMinuteMs - intoMinute + kWakeMarginMs;
    auto noticeIn = [&delay](std::int64_t dueMs) {
        if (dueMs > kNoticeMs) delay = std::min(delay, dueMs - kNoticeMs + kWakeMarginMs);
    };
    for (const ActionState& s : actions_) {
        // A put-off is due on the tick count, which need not meet a minute's first moment.
        for (const HeldRequest& h : s.record.held) noticeIn(h.due.LeftAt(c.tickMs));
        if (c.running && s.inForce.boot) {
            noticeIn(static_cast<std::int64_t>(s.inForce.bootMinutes) * kMinuteMs - static_cast<std::int64_t>(c.running->ms));
        }
    }
    return delay;
}

bool Scheduler::Merge(PowerAction action, const ActionRecord& kept, const Clocks& c) {
    ActionState& s = state(action);
    ActionRecord incoming = kept;
    // A put-off whose schedule is gone, and anything of another start of the system, says nothing here.
    // Without a running time (no minutes-after-start schedule now) it cannot be told whether a value's
    // start is this one: kept, it covers nothing until such a schedule is back and a tick can tell.
    EraseIf(incoming.held, [&](const HeldRequest& h) {
        return !OriginMade(s.inForce, s.schedules.set, h.origin) ||
               ((h.origin.kinds & kBootBit) && (!c.running || !OfThisStart(h.origin.boot, *c.running)));
    });
    bool changed = MergeRecord(s.record, incoming);
    changed |= LetGoOf(s, action, c);
    return changed;
}

}  // namespace ts
