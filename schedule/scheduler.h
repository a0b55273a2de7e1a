// Which power request comes next and when, the tick that fires it, the notice a minute before, and
// what the user said to it (cancel this one, put it off). Pure: no <windows.h>.
//
// The unit of every promise here is a request: one action at one local minute ("shutdown at 23:00"),
// however many schedules make it. A notice announces a request, a cancel skips it, a put-off skips it
// and holds one request of the same action ten minutes later. A minutes-after-start schedule makes its
// request in the minute its value is reached; a cancel covers that value for this start of the system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/calendar.h"
#include "schedule/in_force.h"
#include "schedule/schedule.h"
#include "schedule/uptime.h"

namespace ts {

struct ClockLabels;

constexpr unsigned KindBit(ScheduleKind kind) { return 1u << static_cast<int>(kind); }
// A request held by a put-off, among the kinds behind a request.
constexpr unsigned kHeldBit = 1u << kScheduleKinds;

constexpr std::int64_t kPutOffMinutes = 10;

// What one action fires: its loaded schedules, and the kinds whose requests the user may not cancel
// or put off (set by an administrator).
struct ActionSchedules {
    ScheduleSet set;
    unsigned lockedKinds = 0;  // KindBit of each
};

struct Request {
    PowerAction action = PowerAction::Shutdown;
    std::int64_t minute = 0;     // MinuteIndex of the minute it falls in
    std::int64_t dueSecond = 0;  // the local moment it is due, in seconds (minute * 60 + second)
    unsigned kinds = 0;          // KindBit of each schedule that makes it, kHeldBit; 0: no request
    std::int32_t bootMinutes = 0;  // the minutes-after-start value, when that kind is among them
    bool cancellable = true;

    bool Valid() const { return kinds != 0; }
    bool SameAs(const Request& o) const { return kinds != 0 && o.kinds != 0 && action == o.action && minute == o.minute; }
};

struct TickDecision {
    std::optional<PowerAction> fire;  // this action is asked for now
    Request notice;  // valid: announce this request now
    bool skipsChanged = false;  // skips whose minute has passed were let go: the remembered ones too
};

// A minutes-after-start request cancelled for this start of the system: its value and that start.
struct BootSkip {
    std::int32_t bootMinutes = 0;
    std::uint64_t switchedOnTickMs = 0;
};

class Scheduler {
public:
    // The schedules every decision from now on is made with (after every load).
    void SetSchedules(const ActionSchedules& shutdown, const ActionSchedules& restart);

    // One tick at local time `now`. The request due now fires, skipped ones left out; otherwise the
    // request due within the next 60 seconds is announced, once. Allocates nothing.
    TickDecision Tick(const LocalDateTime& now, const RunningTime& running);

    // The first request at or after `now`, up to the same time a year and a day later; invalid when
    // there is none.
    // Every minute a tick fires is the minute this foretold.
    Request Next(const LocalDateTime& now, const RunningTime& running) const;

    // The request the last notice announced: what a click on the notice refers to.
    const Request& Announced() const { return announced_; }
    // Whether the user may still be asked about it: still ahead, neither cancelled nor put off, and
    // not locked by an administrator.
    bool MayAsk(const Request& request, const LocalDateTime& now) const;

    // Cancel: nothing of its action fires in its minute, and a minutes-after-start value due in that
    // minute not again in this start of the system. Later occurrences of every schedule stay.
    void Skip(const Request& request, const RunningTime& running);
    // Put off: skipped, and one request of the same action held ten minutes after its minute, in
    // memory only.
    void PutOff(const Request& request, const RunningTime& running);

    // While the window is hidden: milliseconds from `now` (at `millisecond`) until the next moment a
    // tick must run: the next minute's first moment, or sooner where a minutes-after-start request is
    // to be announced or is due before it.
    std::int64_t HiddenWakeDelayMs(const LocalDateTime& now, int millisecond, const RunningTime& running) const;

    // Whether any decision depends on the running time since switch-on: only a minutes-after-start
    // schedule's does, so without one the system's counts need not be read.
    bool UsesRunningTime() const {
        return shutdown_.schedules.set.BootMinutes > 0 || restart_.schedules.set.BootMinutes > 0;
    }

    // Skips kept across starts of the program (put-off requests are not).
    const std::vector<std::int64_t>& SkippedMinutes(PowerAction action) const { return state(action).skippedMinutes; }
    const std::optional<BootSkip>& SkippedBoot(PowerAction action) const { return state(action).bootSkip; }
    void RestoreSkips(PowerAction action, const std::vector<std::int64_t>& minutes, const std::optional<BootSkip>& boot);

private:
    struct ActionState {
        ActionSchedules schedules;
        SchedulesInForce inForce;
        std::vector<std::int64_t> skippedMinutes;
        std::vector<std::int64_t> heldMinutes;
        std::optional<BootSkip> bootSkip;
        std::int64_t noticedMinute = -1;  // the request of this action last announced
    };
    ActionState& state(PowerAction a) { return a == PowerAction::Shutdown ? shutdown_ : restart_; }
    const ActionState& state(PowerAction a) const { return a == PowerAction::Shutdown ? shutdown_ : restart_; }

    Request NextOf(const ActionState& s, PowerAction action, const LocalDateTime& now, const RunningTime& running) const;
    bool FiresNow(const ActionState& s, const ClockLabels& labels, int weekday, std::int64_t minute,
                  const RunningTime& running) const;
    bool BootCovered(const ActionState& s, const RunningTime& running) const;
    // Milliseconds until the minutes-after-start value is reached (0 or less: reached); none when the
    // schedule is off or cancelled for this start of the system.
    std::optional<std::int64_t> BootDueMs(const ActionState& s, const RunningTime& running) const;

    ActionState shutdown_;
    ActionState restart_;
    Request announced_;
};

// The remembered skips as text, for a registry value: minutes "29876543,29876544", a minutes-after-start
// skip "480@123456" (its value and the tick count of that start of the system). The readers return
// nothing for text that is not wholly of that form.
std::string SkippedMinutesText(const std::vector<std::int64_t>& minutes);
std::vector<std::int64_t> ParseSkippedMinutes(const std::string& text);
std::string BootSkipText(const BootSkip& skip);
std::optional<BootSkip> ParseBootSkip(const std::string& text);

}  // namespace ts
