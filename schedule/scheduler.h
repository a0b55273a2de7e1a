// Which power request comes next and when, its notice, the moment it is made, and what the user said
// to it (cancel this one, put it off). Pure: no <windows.h>.
//
// The unit of every promise here is a request: one action at one local minute ("shutdown at 23:00"),
// however many schedules make it. A minutes-after-start schedule makes its request in the minute its
// value is reached; a cancel covers that value for this start of the system.
//
// Nothing powers off unannounced: a request is made only once its notice has been up for a whole
// minute of time awake, however late it was announced (the program started inside its minute, a value
// already passed, a clock step). One request is announced at a time, the one made first; the next is
// announced once it is made, cancelled, put off or withdrawn. Every reading that is missing, stale or
// a little off delays a request, never brings it forward.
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

constexpr unsigned KindBit(ScheduleKind kind) { return 1u << static_cast<int>(kind); }
// A request held by a put-off, among the kinds behind a request.
constexpr unsigned kHeldBit = 1u << kScheduleKinds;
constexpr unsigned kAllKindBits = kHeldBit - 1;

constexpr std::int64_t kPutOffMinutes = 10;
// The notice comes at least this long, in time awake, before its request.
constexpr std::int64_t kNoticeMs = 60000;

// What one action fires: its loaded schedules, and the kinds whose requests the user may not cancel
// or put off (set by an administrator).
struct ActionSchedules {
    ScheduleSet set;
    unsigned lockedKinds = 0;  // KindBit of each
};

// The readings of one moment.
struct Clocks {
    LocalDateTime now;     // the local wall clock
    int millisecond = 0;   // into now's second
    std::uint64_t tickMs = 0;               // since the kernel started, sleep included
    std::optional<std::uint64_t> awakeMs;   // the same without sleep; the tick count stands in where missing
    std::optional<RunningTime> running;     // since switch-on; read only where a schedule needs it
};

struct Request {
    PowerAction action = PowerAction::Shutdown;
    std::int64_t minute = 0;    // the MinuteIndex its schedules name: what a cancel covers
    std::int64_t atMinute = 0;  // the minute it is made in, as far as known now: what the notice and tip name
    unsigned kinds = 0;         // KindBit of each schedule that makes it, kHeldBit; 0: no request
    std::int32_t bootMinutes = 0;  // the minutes-after-start value, when that kind is among them
    bool cancellable = true;

    bool Valid() const { return kinds != 0; }
    bool SameAs(const Request& o) const { return kinds != 0 && o.kinds != 0 && action == o.action && minute == o.minute; }
};

struct TickDecision {
    std::optional<Request> fire;   // made now: ask Windows for it
    Request notice;                // valid: announced now
    bool recordChanged = false;    // what the record holds changed: write it again
};

// A minutes-after-start value cancelled for one start of the system.
struct BootSkip {
    std::int32_t bootMinutes = 0;
    std::uint64_t switchedOnTickMs = 0;
};

// The request a put-off came from (a put-off put off again keeps the first): the held request lives
// only as long as the schedules still make that one.
struct Origin {
    std::int64_t minute = 0;
    unsigned kinds = 0;  // schedule kinds only
    BootSkip boot;       // when kinds holds the minutes-after-start kind
};
struct HeldRequest {
    std::int64_t minute = 0;
    Origin origin;
};

// What the user said about one action's requests, kept across a logoff and a restart of the program.
// Owner: the user (one record per account and action). Identity: a local minute for the clock kinds;
// a value and a start of the system for minutes after start; a held minute and its origin for a
// put-off. Lifetime: a cancelled minute until 25 hours after it, so a clock going back over it cannot
// bring it round; a cancelled value until another start of the system (a power-on or a wake); a
// put-off until its minute passes, its origin is no longer made, or (minutes after start) another start.
struct ActionRecord {
    std::vector<std::int64_t> cancelledMinutes;
    std::optional<BootSkip> cancelledBoot;
    std::vector<HeldRequest> held;

    bool operator==(const ActionRecord& o) const;
};

class Scheduler {
public:
    // The schedules every decision from now on is made with (after every load). A put-off whose origin
    // the new schedules no longer make is let go: true when that changed the record.
    bool SetSchedules(const ActionSchedules& shutdown, const ActionSchedules& restart);

    // One tick: the announced request is made once it is due and its notice has been up a minute, or
    // withdrawn when nothing makes it any more, the clock went back over it or the computer slept;
    // otherwise the first request due within the next minute is announced. Allocates nothing.
    TickDecision Tick(const Clocks& clocks);

    // The request made next: the announced one, or the first at or after now, up to the same time a
    // year and a day later; invalid when there is none.
    Request Next(const Clocks& clocks) const;

    // The request announced and not yet made (invalid: none), and the milliseconds until it is made.
    const Request& Announced() const { return announced_.request; }
    std::int64_t MsUntilMade(const Clocks& clocks) const;

    // Whether the user may cancel or put off `shown`: it is the request announced now and no
    // administrator forbids it.
    bool MayCancel(const Request& shown) const;
    // Cancel: nothing of its action is made in its minute, and a minutes-after-start value due then not
    // again in this start of the system. Later occurrences of every schedule stay. False, and nothing
    // changed, where MayCancel is false.
    bool Cancel(const Request& shown, const Clocks& clocks);
    // Put off: cancelled, and one request of the same action held ten minutes after the minute it would
    // have been made in.
    bool PutOff(const Request& shown, const Clocks& clocks);
    // The computer woke: the notice it slept through counts for nothing.
    void Woke();

    // While nothing shows the clock: milliseconds until the next moment a tick must run: the next
    // minute's first moment, sooner where a minutes-after-start request is to be announced, and within a
    // second while a request is announced (its countdown shows).
    std::int64_t WakeDelayMs(const Clocks& clocks) const;

    // Whether any decision depends on the running time since switch-on: only a minutes-after-start
    // schedule's does, so without one the system's counts need not be read.
    bool UsesRunningTime() const {
        return shutdown_.schedules.set.BootMinutes > 0 || restart_.schedules.set.BootMinutes > 0;
    }

    const ActionRecord& Record(PowerAction action) const { return state(action).record; }
    // What a record kept from before says, taken where it is still of this time and start of the
    // system. Entries beyond 25 hours either way of now say nothing.
    void Restore(PowerAction action, const ActionRecord& record, const Clocks& clocks);

private:
    struct ActionState {
        ActionSchedules schedules;
        SchedulesInForce inForce;
        ActionRecord record;
        // Made already (or refused by Windows after it was asked): not again, whatever the record says.
        std::vector<std::int64_t> madeMinutes;
        std::optional<BootSkip> madeBoot;
    };
    struct Announcement {
        Request request;
        std::uint64_t tickMs = 0;
        std::uint64_t awakeMs = 0;
    };
    ActionState& state(PowerAction a) { return a == PowerAction::Shutdown ? shutdown_ : restart_; }
    const ActionState& state(PowerAction a) const { return a == PowerAction::Shutdown ? shutdown_ : restart_; }

    Request NextOf(const ActionState& s, PowerAction action, const Clocks& clocks) const;
    Request FirstOfBoth(const Clocks& clocks) const;
    // The kinds that make `request` now, what covers it left out.
    unsigned KindsMaking(const ActionState& s, const Request& request, const Clocks& clocks) const;
    std::int64_t AwakeSinceNotice(const Clocks& clocks) const;
    bool Withdraw(const Clocks& clocks, std::int64_t dueMs) const;
    bool LetGo(const Clocks& clocks);
    void Skip(ActionState& s, const Request& request, const Clocks& clocks);

    ActionState shutdown_;
    ActionState restart_;
    Announcement announced_;
};

// The record as the text of a registry value: "1;C29876543,B480@123456,P29876553=29876543:2". C a
// cancelled minute, B a cancelled minutes-after-start value and its start of the system, P a held minute
// with its origin's minute and kinds (and ":480@123456" when minutes after start is among them).
std::string RecordText(const ActionRecord& record);
// Nothing for text that is not wholly of that form: a record the program did not write says nothing.
std::optional<ActionRecord> ParseRecord(const std::string& text);

}  // namespace ts
