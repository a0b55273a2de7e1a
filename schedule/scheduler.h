// The one owner of a power request's life: which request comes next and when, its notice and countdown,
// the moment it is made, what the user said to it (cancel this one, put it off, go ahead) and how the
// request ended. Pure: no <windows.h>. The main window shows what this says and tells it what happened.
//
// The unit of every promise here is a request: one action at one local minute ("shutdown at 23:00"),
// however many schedules make it. A minutes-after-start schedule makes its request in the minute its
// value is reached; a cancel covers that value for this start of the system.
//
// Nothing powers off unannounced, and nothing without a minute in which the user could see it coming:
// a request is made only once its countdown has been up for a whole minute of time awake, counted from
// the moment the window said it was visible and in front (Seen), by ticks that came every second. One request is announced at a time, the one made first; the next is
// announced once it is made, cancelled, put off or withdrawn. Every reading that is missing, stale or a
// little off delays a request, never brings it forward.
//
// States of the request in hand, and what moves it (every other pair leaves it as it is):
//
//   from          event                                                  to          and
//   Quiet         tick: a request is due within a minute                 Shown       notice n+1, not
//                                                                                    yet seen: its
//                                                                                    minute stands
//   Shown         the countdown is visible and in front (Seen n)        Shown       its minute starts
//   Shown         照常 for notice n                                      SetAside
//   SetAside      a click on the icon or the notice                      Shown       brought in front
//   Shown/Aside   取消本次 for notice n, where an administrator allows     Quiet       cancel kept
//   Shown/Aside   推迟 10 分钟 for notice n, likewise                      Quiet       cancel and put-off kept
//   Shown/Aside   tick: nothing makes it any more (a save, a policy,     Quiet       withdrawn; the next is
//                 another copy's cancel or request), the clock went                  announced in the same
//                 back over it, the computer slept, or no tick came                  tick, a new notice
//                 for more than a few seconds                                        with a whole minute
//   Shown/Aside   the computer woke                                      Quiet       withdrawn
//   Shown/Aside   tick: due, and up a whole minute of ticks since seen,  Recording   made, kept as made;
//                 and the other copies' record read; the user's                      the host writes it
//   Shown/Aside   the same for an administrator's locked request (it     Requested   made, kept as made,
//                 waits for no record)                                               asked for at once
//   Recording     its made minute is in the record (Recorded)            Requested   asked for
//   Recording     the record's lock is held by another (RecordHeld)      Recording   the countdown shows
//                                                                                    at 0, saying why
//   Recording     its made minute could not be written                   Quiet       not asked for;
//                 (Ended NotRecorded)                                                "未完成" for an hour
//   Recording     another copy's cancel or request of it was written     Quiet       not asked for
//                 first (NotAsked)
//   Recording     取消本次 / 推迟 10 分钟 on the countdown held at 0           Quiet       cancel kept
//   Requested     Windows did not take it                                Quiet       "未完成" for an hour
//   Requested     the session's end was refused, or a minute went by     Quiet       "未完成" for an hour
//   Requested     the session ends                                       (the program ends with it)
//   Requested     a sleep's call came back done (after the wake)         Quiet       made; its minute
//                                                                                    stays made
//   Requested     a sleep's call did not come back in a minute awake      Quiet       "未完成" for an hour
//
// A sleep ends no session: its request is over when Windows' call returns, which is after the wake. The
// record keeps it made, so the wake neither announces nor makes that minute again. Its minute counts
// awake time only: the hours the computer slept in the call are no wait.
//
// While Requested nothing else is announced or made. A message about a failed request never holds the
// ticks: it is told while the schedules go on.
//
// Actions of one minute take their turns: shutdown, restart, sleep. When the request in hand is cancelled,
// put off, withdrawn because nothing makes it any more, or does not complete, the next action's request of
// that same minute is announced at the next tick with a whole minute of its own, however long after the
// minute that is (the successor's minute). This fails toward announcing: only a wake, or a notice
// withdrawn for a sleep, a clock stepped back or ticks that stopped, lets that minute go, as any minute
// passed unseen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/calendar.h"
#include "schedule/clocks.h"
#include "schedule/in_force.h"
#include "schedule/request_record.h"
#include "schedule/schedule.h"
#include "schedule/uptime.h"

namespace ts {

constexpr std::int64_t kPutOffMinutes = 10;
// The notice comes at least this long, in time awake, before its request.
constexpr std::int64_t kNoticeMs = 60000;
// After Windows took a request: the time the session's end may take before the program goes on. Windows
// asks every program within seconds (one that hangs is given 5) and ends the session as soon as all
// agree; a minute without its end means a program or the user is holding it back, at the screen that
// lists the programs that block it. Should the user end the session from there later, the program still
// ends with it.
constexpr std::int64_t kSessionEndWaitMs = 60000;
// How long the window and the tip say that a request did not complete.
constexpr std::int64_t kUnfinishedShownMs = 3600000;

// What one action fires: its loaded schedules, and the kinds whose requests the user may not cancel
// or put off (set by an administrator).
struct ActionSchedules {
    ScheduleSet set;
    unsigned lockedKinds = 0;  // KindBit of each
    // Sleep: 睡眠方式 is the administrator's. Without it a locked sleep sleeps: the user's file may say
    // 休眠 where Windows cannot hibernate, and would then refuse the administrator's request.
    bool modeByPolicy = false;
};

struct Request {
    PowerAction action = PowerAction::Shutdown;
    std::int64_t minute = 0;    // the local minute (MinuteIndex) it is made in: what a cancel covers
    std::int64_t atMinute = 0;  // the minute it is made in, as far as known now: what the notice and tip name
    unsigned kinds = 0;         // KindBit of each schedule that makes it, kHeldBit; 0: no request
    std::int32_t bootMinutes = 0;  // the minutes-after-start value, when that kind is among them
    std::int64_t heldMinute = 0;   // the put-off's own minute, when kHeldBit is among them
    bool cancellable = true;
    bool hibernate = false;     // a sleep set to hibernate
    std::uint32_t notice = 0;   // which announcement it is shown by; 0: not announced

    bool Valid() const { return kinds != 0; }
    bool SameAs(const Request& o) const { return kinds != 0 && o.kinds != 0 && action == o.action && minute == o.minute; }
};

enum class RequestState {
    Quiet,      // nothing announced
    Shown,      // announced: the countdown shows, in front of other windows
    SetAside,   // announced, and the user said 照常: the countdown is out of the way until the icon is clicked
    Requested,  // made: Windows was asked, and the program waits for the session's end
    Recording,  // a user's request made, not yet asked for: its made minute is on its way to the record
};

struct TickDecision {
    // Made now: ask Windows for it. A user's request is asked for only once its made minute is in the
    // record (otherwise a Windows back inside the minute, or another copy, makes it again); where that
    // cannot be written, Ended(NotRecorded) ends it unasked. A locked one is asked for at once.
    std::optional<Request> fire;
    // A user's request made now: write the record, then Recorded.
    std::optional<Request> record;
    Request notice;                // valid: announced now
    bool recordChanged = false;    // what the record holds changed: write it again
};

// What the countdown window shows.
struct CountdownView {
    bool show = false;  // up and in front; false: closed, or set aside
    Request request;    // the request announced (valid while one is, shown or set aside)
    std::int64_t msLeft = 0;
    // Due, and held because the other copies' record cannot be read (its lock is held): the window says why.
    bool waitingForRecord = false;
};

enum class RequestOutcome {
    Failed,   // Windows did not take the request
    Refused,  // Windows took it, and the session's end was refused
    NotRecorded,  // its made minute could not be written, so Windows was not asked
};

// A request that did not complete, said in the window and the tip for an hour.
struct Unfinished {
    PowerAction action = PowerAction::Shutdown;
    bool notTaken = false;
    bool notRecorded = false;
    bool hibernate = false;
};

class Scheduler {
public:
    // The schedules every decision from now on is made with (after every load). A put-off whose origin
    // the new schedules no longer make is let go: true when that changed the record.
    bool SetSchedules(const std::array<ActionSchedules, kPowerActions>& actions);

    // One tick: the announced request is made once it is due and its countdown has been up a minute, or
    // withdrawn; otherwise the first request due within the next minute is announced. `recordRead`
    // false (the other copies' record could not be read) holds back a request that would be made now,
    // since one of them may have cancelled or made it. Allocates nothing.
    TickDecision Tick(const Clocks& clocks, bool recordRead = true);

    // The request made next: the announced one, or the first at or after now, up to the same time a
    // year and a day later; invalid when there is none.
    Request Next(const Clocks& clocks) const;

    RequestState State() const { return state_; }
    // The request announced and not yet made (invalid: none), and the milliseconds until it is made.
    const Request& Announced() const { return announced_.request; }
    std::int64_t MsUntilMade(const Clocks& clocks) const;
    CountdownView Countdown(const Clocks& clocks) const;

    // Whether the user may cancel or put off `shown`: it is the request announced now and no
    // administrator forbids it.
    bool MayCancel(const Request& shown) const;
    // Cancel: nothing of its action is made in its minute, and a minutes-after-start value due then not
    // again in this start of the system. Later occurrences of every schedule stay. False, and nothing
    // changed, where MayCancel is false.
    bool Cancel(const Request& shown, const Clocks& clocks);
    // Put off: cancelled, and one request of the same action held ten real minutes after the minute it
    // would have been made in.
    bool PutOff(const Request& shown, const Clocks& clocks);
    // The countdown of notice `notice` is visible and in front: its minute starts now. Until then it
    // stands at a whole minute, so a window shown late (the balloon, a busy machine) costs no notice.
    void Seen(std::uint32_t notice, const Clocks& clocks);
    // 照常: the announcement `shown` goes ahead out of sight. A later announcement shows again.
    void SetAside(const Request& shown);
    // A click on the icon or the notice: a countdown set aside shows again.
    void BringBack();
    // The computer woke: the notice it slept through counts for nothing.
    void Woke();
    // The request made last did not end the session.
    void Ended(RequestOutcome outcome, const Clocks& clocks);
    // The sleep made last was done: Windows' call returned after the wake. The program goes on.
    void Slept();
    // The request Recording is in the record now: it is Requested, and returned to be asked for.
    std::optional<Request> Recorded(const Clocks& clocks);
    // The record's lock is held by someone else: the request Recording waits, and its countdown says why.
    void RecordHeld();
    // The request Recording is not asked for: another copy's cancel or request of it was written first.
    void NotAsked();
    // A request that did not complete within the last hour and since no other request was made.
    std::optional<Unfinished> UnfinishedNow(const Clocks& clocks) const;

    // While nothing shows the clock: milliseconds until the next moment a tick must run: the next
    // minute's first moment, sooner where a minutes-after-start request is to be announced, within a
    // second while a request is announced (its countdown counts), and when the wait for the session's
    // end is over.
    std::int64_t WakeDelayMs(const Clocks& clocks) const;

    // Whether any decision depends on the running time since switch-on: only a minutes-after-start
    // schedule's does, so without one the system's counts need not be read.
    bool UsesRunningTime() const;
    // Whether a schedule an administrator forbids cancelling can still make a request: while one can, the
    // program is not ended from its own windows.
    bool HeldByPolicy(const Clocks& clocks) const;
    // Whether a one-off names a pass of a minute that comes twice: only then are the zone's rules read.
    bool UsesZone() const;

    const ActionRecord& Record(PowerAction action) const { return state(action).record; }
    // What a record kept elsewhere says (at start, and from the other copies of the user's program), as
    // far as it is of this time and start of the system. True when that changed this one's.
    bool Merge(PowerAction action, const ActionRecord& kept, const Clocks& clocks);

private:
    struct ActionState {
        ActionSchedules schedules;
        SchedulesInForce inForce;
        ActionRecord record;
        // The first minute of a schedule an administrator forbids cancelling that the wall clock was
        // stepped forward over (a clock or time-zone change): due at once until it is made.
        std::optional<std::int64_t> steppedOver;
        // The minutes this copy made. Anyone who runs as the user can write the record, so for a kind
        // an administrator locked only these (and a restart's own minute, see MadeTrusted) count as made.
        std::vector<std::int64_t> madeHere;
        std::vector<std::int32_t> bootsMadeHere;
    };
    struct Announcement {
        Request request;
        std::uint64_t tickMs = 0;   // when announced, then when seen
        std::uint64_t awakeMs = 0;
        bool seen = false;
    };
    ActionState& state(PowerAction a) { return actions_[static_cast<int>(a)]; }
    const ActionState& state(PowerAction a) const { return actions_[static_cast<int>(a)]; }

    Request NextOf(const ActionState& s, PowerAction action, const Clocks& clocks) const;
    Request FirstOfAll(const Clocks& clocks) const;
    std::optional<std::int64_t> DueMs(const Request& request, const Clocks& clocks) const;
    // The kinds that make `request` now, what covers it left out.
    unsigned KindsMaking(const ActionState& s, const Request& request, const Clocks& clocks) const;
    bool Cancellable(const ActionState& s, const Request& request) const;
    bool Covers(const ActionState& s, std::int64_t minute, unsigned kinds, const Clocks& clocks) const;
    bool MadeTrusted(const ActionState& s, std::int64_t minute, const Clocks& clocks) const;
    bool BootOpenFor(const ActionState& s, std::int32_t bootMinutes, const Clocks& clocks) const;
    std::int64_t AwakeSinceNotice(const Clocks& clocks) const;
    bool Withdraw(const Clocks& clocks, std::int64_t dueMs, std::optional<std::uint64_t> lastTickMs) const;
    bool LetGo(const Clocks& clocks);
    bool LetGoOf(ActionState& s, PowerAction action, const Clocks& clocks);
    void Skip(ActionState& s, const Request& request, const Clocks& clocks);
    void Made(ActionState& s, const Request& request, const Clocks& clocks);
    void Announce(const Clocks& clocks, TickDecision& decision);
    void NoteStepForward(const Clocks& clocks);
    std::int64_t RequestedWaitMs(const Clocks& clocks) const;
    // Made and asked for: Requested.
    void Asked(const Request& request, const Clocks& clocks);

    std::array<ActionState, kPowerActions> actions_;
    RequestState state_ = RequestState::Quiet;
    Announcement announced_;
    std::uint32_t notices_ = 0;                // announcements so far: the number of the next
    bool heldForRecord_ = false;               // the request due is held until the record reads
    bool recordingAside_ = false;              // the request Recording was set aside by 照常
    std::optional<std::uint64_t> lastTickMs_;  // the tick count of the last tick
    std::optional<std::int64_t> lastWallMs_;   // the wall clock of the last tick, as NowMs
    std::uint64_t requestedTickMs_ = 0;        // when the request in hand was made
    std::uint64_t requestedAwakeMs_ = 0;       // the same in time awake
    PowerAction requestedAction_ = PowerAction::Shutdown;
    bool requestedHibernate_ = false;
    std::optional<Unfinished> unfinished_;
    std::uint64_t unfinishedUntilTickMs_ = 0;
    // The minute of the request that last left the stage unmade: its later actions' requests of that
    // minute are still to come, however late.
    std::optional<std::int64_t> successorMinute_;
    std::int64_t requestedMinute_ = 0;  // the minute of the request in hand once asked for
};

}  // namespace ts
