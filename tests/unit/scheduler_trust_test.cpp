// What the scheduler trusts: the moment a countdown is seen, a record anyone running as the user can
// write, a record it cannot read, and a sleep mode the user's file says for an administrator's sleep.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "schedule/scheduler.h"
#include "tests/unit/schedule_fixtures.h"

namespace ts {
namespace {

using namespace fixtures;

constexpr std::uint64_t kSecond = 1000;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr auto S = PowerAction::Shutdown;
constexpr auto Z = PowerAction::Sleep;
constexpr unsigned kDailyBit = KindBit(ScheduleKind::Daily);
constexpr unsigned kBootBit = KindBit(ScheduleKind::Boot);

// 22:59:00 on a Wednesday, the computer up `runningMs` since a cold start.
struct Machine {
    std::int64_t second = (MinuteIndex(LocalDateTime{2024, 5, 22, 22, 59, 0})) * 60;
    std::uint64_t tickMs = 3 * 60 * kMinute;

    Clocks Now() const {
        Clocks c;
        c.now = MinuteStart(FloorDiv(second, 60));
        c.now.second = static_cast<int>(second - FloorDiv(second, 60) * 60);
        c.tickMs = tickMs;
        c.awakeMs = tickMs;
        c.running = RunningTime{tickMs, 0};
        return c;
    }
    void Pass(std::uint64_t ms) {
        second += static_cast<std::int64_t>(ms / 1000);
        tickMs += ms;
    }
};

std::int64_t MinuteAt(int hour, int minute) { return MinuteIndex(LocalDateTime{2024, 5, 22, hour, minute, 0}); }

Scheduler With(PowerAction action, const ScheduleSet& set, unsigned locked = 0, bool modeByPolicy = false) {
    std::array<ActionSchedules, kPowerActions> actions;
    actions[static_cast<int>(action)] = ActionSchedules{set, locked, modeByPolicy};
    Scheduler s;
    s.SetSchedules(actions);
    return s;
}

// Ticks every second for `seconds`; the countdown is marked seen (as the window does once it is up) only
// where `seeing` says. The second of the first request made, or -1.
int RunSeconds(Scheduler& s, Machine& m, int seconds, bool seeing = true, bool recordRead = true) {
    for (int i = 0; i <= seconds; ++i) {
        const Clocks c = m.Now();
        TickDecision d = s.Tick(c, recordRead);
        if (d.record) d.fire = s.Recorded(c);
        if (d.fire) return i;
        if (seeing && s.Announced().Valid()) s.Seen(s.Announced().notice, c);
        m.Pass(kSecond);
    }
    return -1;
}

// The minute of notice starts when the countdown is seen, however late that is.
TEST(SchedulerSeen, TheMinuteCountsFromTheMomentItIsSeen) {
    Machine m;
    Scheduler s = With(S, Daily("23:00"));
    // Announced at 22:59:00 but not seen for 20 s (a busy machine, a window not yet up).
    ASSERT_EQ(RunSeconds(s, m, 20, false), -1);
    ASSERT_TRUE(s.Announced().Valid());
    EXPECT_EQ(s.Countdown(m.Now()).msLeft, 60000) << "a countdown not yet seen stands at a whole minute";
    s.Seen(s.Announced().notice, m.Now());
    const int firedAt = RunSeconds(s, m, 120);
    EXPECT_EQ(firedAt, 60) << "made a whole minute after it was seen, not at 23:00";

    // Never seen: never made.
    Machine never;
    Scheduler unseen = With(S, Daily("23:00"));
    EXPECT_EQ(RunSeconds(unseen, never, 300, false), -1);
    EXPECT_TRUE(unseen.Announced().Valid());

    // A notice the window no longer shows (another number) is not seen by a late word for it.
    Machine late;
    Scheduler other = With(S, Daily("23:00"));
    ASSERT_EQ(RunSeconds(other, late, 0, false), -1);
    other.Seen(other.Announced().notice + 1, late.Now());
    late.Pass(70 * kSecond);
    EXPECT_EQ(RunSeconds(other, late, 3, false), -1);
}

// A record entry anyone running as the user can write never silences a request an administrator
// locked; for the user's own requests the record is the user's word, as before.
TEST(SchedulerTrust, HandWrittenEntriesAgainstLockedKinds) {
    struct Case {
        const char* name;
        ScheduleSet set;
        unsigned locked;
        ActionRecord written;   // what another writer left in the record before this copy started
        std::uint64_t tickMs;   // this start of Windows has run this long at 22:59:00
        bool made;              // the 23:00 (or minutes-after-start) request is made
    };
    const std::int64_t at2300 = MinuteAt(23, 0);
    const Stamp day{kKeepMs, 0};
    auto made = [&](std::int64_t minute) { ActionRecord r; r.made.push_back(KeptMinute{minute, day}); return r; };
    auto cancelled = [&](std::int64_t minute) { ActionRecord r; r.cancelled.push_back(KeptMinute{minute, day}); return r; };
    auto madeBoot = [](std::int32_t value) { ActionRecord r; r.madeBoots.push_back(BootSkip{value, 0}); return r; };
    const Case cases[] = {
        {"a made minute, locked daily", Daily("23:00"), kDailyBit, made(at2300), 3 * 60 * kMinute, true},
        {"a cancel, locked daily", Daily("23:00"), kDailyBit, cancelled(at2300), 3 * 60 * kMinute, true},
        {"a made value, locked minutes after start", Boot(181), kBootBit, madeBoot(181), 180 * kMinute, true},
        {"a made minute, the user's daily", Daily("23:00"), 0, made(at2300), 3 * 60 * kMinute, false},
        {"a cancel, the user's daily", Daily("23:00"), 0, cancelled(at2300), 3 * 60 * kMinute, false},
        // A restart made at 23:00 by the copy before Windows started again at 23:00:20: its own minute.
        {"a restart's own minute, locked", Daily("23:00"), kDailyBit, made(at2300), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.tickMs = c.tickMs;
        if (c.tickMs == 0) {
            m.second = at2300 * 60 + 20;  // Windows back 20 s into the minute, the program a moment later
            m.tickMs = 500;
        }
        Scheduler s = With(S, c.set, c.locked);
        s.Merge(S, c.written, m.Now());
        const int firedAt = RunSeconds(s, m, 150);
        EXPECT_EQ(firedAt >= 0, c.made) << "fired at second " << firedAt;
    }
}

// A made minute this copy wrote stays made for it, locked or not: the minute is not made twice.
TEST(SchedulerTrust, ThisCopysOwnRequestIsNotMadeAgain) {
    for (unsigned locked : {0u, kDailyBit}) {
        SCOPED_TRACE(locked);
        Machine m;
        Scheduler s = With(S, Daily("23:00"), locked);
        ASSERT_EQ(RunSeconds(s, m, 61), 60);
        s.Ended(RequestOutcome::Refused, m.Now());
        EXPECT_EQ(RunSeconds(s, m, 50), -1);
    }
}

// The others' record that cannot be read (its lock held) holds a user's request due, and says so; an
// administrator's locked request is made at its time all the same.
TEST(SchedulerTrust, AnUnreadRecordHoldsOnlyTheUsersRequest) {
    Machine user;
    Scheduler own = With(S, Daily("23:00"));
    EXPECT_EQ(RunSeconds(own, user, 90, true, false), -1);
    EXPECT_TRUE(own.Countdown(user.Now()).waitingForRecord);
    EXPECT_EQ(RunSeconds(own, user, 2, true, true), 0) << "made once the record reads";

    Machine admin;
    Scheduler locked = With(S, Daily("23:00"), kDailyBit);
    EXPECT_EQ(RunSeconds(locked, admin, 90, true, false), 60);
}

// A locked sleep hibernates only where the administrator's policy says so: the user's file may say 休眠
// on a computer that cannot hibernate, and would refuse the administrator's sleep.
TEST(SchedulerTrust, ALockedSleepsModeIsTheAdministrators) {
    struct Case {
        const char* name;
        unsigned locked;
        bool modeByPolicy;
        bool hibernate;
    };
    const Case cases[] = {
        {"the user's sleep, 休眠 in the file", 0, false, true},
        {"locked, no mode in the policy", kDailyBit, false, false},
        {"locked, 休眠 by the policy", kDailyBit, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScheduleSet set = Daily("23:00");
        set.Hibernate = true;
        Machine m;
        Scheduler s = With(Z, set, c.locked, c.modeByPolicy);
        ASSERT_EQ(RunSeconds(s, m, 0), -1);
        EXPECT_EQ(s.Announced().hibernate, c.hibernate);
        EXPECT_EQ(s.Next(m.Now()).hibernate, c.hibernate);
    }
}

// A user's request made waits in Recording until its minute is in the record; a locked one is asked for
// at once. What the host says next decides it.
TEST(SchedulerTrust, ARequestWaitsForItsRecord) {
    enum class Then { Recorded, HeldThenRecorded, NotRecorded, NotAsked, CancelledWhileHeld };
    struct Case {
        const char* name;
        Then then;
        RequestState state;  // after it
        bool asked;
        bool unfinished;
    };
    const Case cases[] = {
        {"written", Then::Recorded, RequestState::Requested, true, false},
        {"the lock held, then written", Then::HeldThenRecorded, RequestState::Requested, true, false},
        {"the registry refused it", Then::NotRecorded, RequestState::Quiet, false, true},
        {"another copy's word first", Then::NotAsked, RequestState::Quiet, false, false},
        {"取消本次 while held at 0", Then::CancelledWhileHeld, RequestState::Quiet, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        Scheduler s = With(S, Daily("23:00"));
        std::optional<Request> made;
        for (int i = 0; i <= 61 && !made; ++i) {
            const TickDecision d = s.Tick(m.Now());
            ASSERT_FALSE(d.fire) << "a user's request is not asked for before it is recorded";
            made = d.record;
            if (s.Announced().Valid()) s.Seen(s.Announced().notice, m.Now());
            if (!made) m.Pass(kSecond);
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(s.State(), RequestState::Recording);
        EXPECT_TRUE(s.Countdown(m.Now()).show) << "the countdown stays up, at 0, for the write";
        EXPECT_EQ(s.Countdown(m.Now()).msLeft, 0);
        std::optional<Request> asked;
        switch (c.then) {
            case Then::Recorded: asked = s.Recorded(m.Now()); break;
            case Then::HeldThenRecorded: {
                s.RecordHeld();
                m.Pass(30 * kSecond);
                EXPECT_FALSE(s.Tick(m.Now()).fire);
                const CountdownView view = s.Countdown(m.Now());
                EXPECT_TRUE(view.show);
                EXPECT_TRUE(view.waitingForRecord);
                EXPECT_EQ(view.msLeft, 0);
                asked = s.Recorded(m.Now());
                break;
            }
            case Then::NotRecorded: s.Ended(RequestOutcome::NotRecorded, m.Now()); break;
            case Then::NotAsked: s.NotAsked(); break;
            case Then::CancelledWhileHeld:
                s.RecordHeld();
                EXPECT_TRUE(s.Cancel(s.Countdown(m.Now()).request, m.Now()));
                break;
        }
        EXPECT_EQ(s.State(), c.state);
        EXPECT_EQ(asked.has_value(), c.asked);
        const std::optional<Unfinished> unfinished = s.UnfinishedNow(m.Now());
        EXPECT_EQ(unfinished.has_value(), c.unfinished);
        if (unfinished) EXPECT_TRUE(unfinished->notRecorded);
        if (c.state == RequestState::Quiet) {
            EXPECT_EQ(RunSeconds(s, m, 30), -1) << "its minute stays made or cancelled";
        }
    }

    Machine admin;
    Scheduler locked = With(S, Daily("23:00"), kDailyBit);
    for (int i = 0; i <= 61; ++i) {
        const TickDecision d = locked.Tick(admin.Now());
        EXPECT_FALSE(d.record) << "a locked request waits for no record";
        if (d.fire) break;
        if (locked.Announced().Valid()) locked.Seen(locked.Announced().notice, admin.Now());
        admin.Pass(kSecond);
    }
    EXPECT_EQ(locked.State(), RequestState::Requested);
}

}  // namespace
}  // namespace ts
