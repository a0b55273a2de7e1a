#include "schedule/scheduler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <cstdio>
#include <vector>

#include "schedule/notice.h"
#include "tests/unit/schedule_fixtures.h"

namespace ts {
namespace {

using namespace fixtures;

constexpr std::uint64_t kMinute = 60000;
constexpr std::uint64_t kHour = 60 * kMinute;
constexpr auto S = PowerAction::Shutdown;
constexpr auto R = PowerAction::Restart;
constexpr auto Z = PowerAction::Sleep;
constexpr unsigned kOnceBit = KindBit(ScheduleKind::Once);
constexpr unsigned kDailyBit = KindBit(ScheduleKind::Daily);
constexpr unsigned kWeeklyBit = KindBit(ScheduleKind::Weekly);
constexpr unsigned kBootBit = KindBit(ScheduleKind::Boot);

LocalDateTime At(int year, int month, int day, int hour, int minute, int second) {
    return LocalDateTime{year, month, day, hour, minute, second};
}

std::int64_t SecondOf(const LocalDateTime& t) { return MinuteIndex(t) * 60 + t.second; }

LocalDateTime Later(const LocalDateTime& t, std::int64_t seconds) {
    const std::int64_t s = SecondOf(t) + seconds;
    LocalDateTime r = MinuteStart(FloorDiv(s, 60));
    r.second = static_cast<int>(s - FloorDiv(s, 60) * 60);
    return r;
}

std::int64_t Hm(std::int64_t minute) {
    const LocalDateTime t = MinuteStart(minute);
    return t.hour * 100 + t.minute;
}

// A tick as the window runs it: a countdown announced is shown at once, and seen from that moment; a
// user's request made is in the record at once, and asked for.
TickDecision TickSeen(Scheduler& s, const Clocks& c, bool recordRead = true) {
    TickDecision d = s.Tick(c, recordRead);
    if (d.record) d.fire = s.Recorded(c);
    if (s.Announced().Valid()) s.Seen(s.Announced().notice, c);
    return d;
}

// The kernel start of the computer in these tests (UTC milliseconds since 1601, May 2024).
constexpr std::int64_t kKernel = 13360000000000;

// One moment of a computer awake since it was switched on at tick count `switchedOn`.
Clocks Moment(const LocalDateTime& now, std::uint64_t runningMs, std::uint64_t switchedOn = 0) {
    Clocks c;
    c.now = now;
    c.tickMs = switchedOn + runningMs;
    c.awakeMs = c.tickMs;
    c.running = RunningTime{runningMs, {kKernel, switchedOn}};
    return c;
}

// The kernel start a run of the program reads at `c`: every run reads it, schedules or not.
std::optional<std::int64_t> KernelOf(const Clocks& c) { return c.running ? c.running->start.kernelStartMs : kKernel; }

// The test number a request would have had in the ten tests: 1-5 shutdown (one-off .. after start),
// 6-10 restart; the first kind behind it; 0 for none or a put-off one alone.
int TestOf(const Request& r) {
    if (!r.Valid()) return 0;
    for (int k = 0; k < kScheduleKinds; ++k) {
        if (r.kinds & (1u << k)) return k + 1 + (r.action == R ? 5 : 0);
    }
    return 0;
}

bool Set(Scheduler& s, const ScheduleSet& shutdown, const ScheduleSet& restart, unsigned lockedShutdown = 0,
         unsigned lockedRestart = 0) {
    return s.SetSchedules({ActionSchedules{shutdown, lockedShutdown}, ActionSchedules{restart, lockedRestart}});
}

Scheduler With(const ScheduleSet& shutdown, const ScheduleSet& restart, unsigned lockedShutdown = 0,
               unsigned lockedRestart = 0) {
    Scheduler s;
    Set(s, shutdown, restart, lockedShutdown, lockedRestart);
    return s;
}

// The local wall clock of `c` in milliseconds, as the record's reader takes it.
std::int64_t LocalMs(const Clocks& c) { return (MinuteIndex(c.now) * 60 + c.now.second) * 1000 + c.millisecond; }

// The record as another run of the program reads it back: through its text.
ActionRecord ReadBack(const ActionRecord& record, const Clocks& c) {
    const std::string text = RecordText(record, KernelOf(c));
    if (text.empty()) return ActionRecord{};
    const std::optional<ActionRecord> kept = ParseRecord(text, LocalMs(c), c.tickMs, KernelOf(c));
    EXPECT_TRUE(kept.has_value()) << text;
    return kept.value_or(ActionRecord{});
}

KeptMinute Kept(std::int64_t minute, std::uint64_t tickMs = 0) { return KeptMinute{minute, Stamp{kKeepMs, tickMs}}; }

// The program's life over seconds: a tick at each whole second, the wall clock, the counts and the
// running time going on together unless a step moves one of them.
struct ProgramRun {
    ProgramRun(const Scheduler& s, const Clocks& start) : scheduler(s), clocks(start) {}

    Scheduler scheduler;
    Clocks clocks;
    struct Event {
        Request request;
        std::int64_t second;  // SecondOf the wall clock when it happened
    };
    std::vector<Event> fired;
    std::vector<Event> notices;
    bool stopAtFirst = false;  // the program ends at its first request
    // Where the program goes on after a request, it hears at once that the session's end was refused;
    // false leaves the scheduler waiting for the session's end, as it does after Windows took a request.
    bool refuseAtOnce = true;

    TickDecision Tick() {
        const TickDecision d = TickSeen(scheduler, clocks);
        if (d.fire) fired.push_back({*d.fire, SecondOf(clocks.now)});
        if (d.fire && refuseAtOnce) scheduler.Ended(RequestOutcome::Refused, clocks);
        if (d.notice.Valid()) notices.push_back({d.notice, SecondOf(clocks.now)});
        return d;
    }
    void Seconds(int n) {
        for (int i = 0; i < n && !(stopAtFirst && !fired.empty()); ++i) {
            Pass(1000);
            Tick();
        }
    }
    // Time passes, awake, without a tick.
    void Pass(std::uint64_t ms) {
        clocks.now = Later(clocks.now, static_cast<std::int64_t>(ms / 1000));
        clocks.tickMs += ms;
        *clocks.awakeMs += ms;
        clocks.running->ms += ms;
    }
    // The computer sleeps: the wall clock and the tick count go on, the awake count stands, and the
    // wake is a new start of the system.
    void Sleep(std::uint64_t ms) {
        clocks.now = Later(clocks.now, static_cast<std::int64_t>(ms / 1000));
        clocks.tickMs += ms;
        clocks.running = RunningTime{0, {KernelOf(clocks), clocks.tickMs}};
    }
    // Windows ended (shut down or restarted) and started cold `offMs` later, a new kernel that has run
    // for `upMs`; the program starts again with these schedules and reads the record its last run wrote.
    void ColdStart(std::uint64_t offMs, std::uint64_t upMs, const ScheduleSet& shutdown, const ScheduleSet& restart) {
        const std::string texts[] = {RecordText(scheduler.Record(S), KernelOf(clocks)),
                                     RecordText(scheduler.Record(R), KernelOf(clocks))};
        const std::int64_t kernel = *KernelOf(clocks) + static_cast<std::int64_t>(clocks.tickMs + offMs);
        clocks.now = Later(clocks.now, static_cast<std::int64_t>((offMs + upMs) / 1000));
        clocks.tickMs = upMs;
        clocks.awakeMs = upMs;
        clocks.running = RunningTime{upMs, {kernel, 0}};
        Scheduler fresh = With(shutdown, restart);
        for (PowerAction a : {S, R}) {
            const std::string& text = texts[a == S ? 0 : 1];
            if (text.empty()) continue;
            fresh.Merge(a, ParseRecord(text, LocalMs(clocks), clocks.tickMs, kernel).value(), clocks);
        }
        scheduler = fresh;
    }
    // The program quit and started again: a new scheduler with these schedules, knowing only what the
    // record kept, as read back from its text.
    void StartAgain(const ScheduleSet& shutdown, const ScheduleSet& restart, unsigned lockedShutdown = 0,
                    unsigned lockedRestart = 0) {
        Scheduler fresh = With(shutdown, restart, lockedShutdown, lockedRestart);
        for (PowerAction a : {S, R}) fresh.Merge(a, ReadBack(scheduler.Record(a), clocks), clocks);
        scheduler = fresh;
    }
    int FiredIn(PowerAction a, std::int64_t minute) const {
        int n = 0;
        for (const Event& f : fired) n += f.request.action == a && f.request.minute == minute;
        return n;
    }
    // The seconds between a request's notice and the moment it was made; -1 when it had none.
    std::int64_t NoticeAhead(const Event& f) const {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
            if (it->request.SameAs(f.request) && it->second <= f.second) return f.second - it->second;
        }
        return -1;
    }
};

// The request that a tick announces: the first request due within the next 60 seconds, shutdown before
// restart in one moment.
TEST(SchedulerNotice, WhatATickAnnounces) {
    struct Case {
        const char* name;
        LocalDateTime now;
        std::uint64_t uptimeMs;
        ScheduleSet shutdown;
        ScheduleSet restart;
        int test;  // 0: nothing announced
        int hour;
        int minute;
    };
    const LocalDateTime wed0906 = At(2024, 5, 22, 9, 6, 30);  // a Wednesday
    const LocalDateTime wedNight = At(2024, 5, 22, 23, 59, 30);
    const LocalDateTime aprilEnd = At(2024, 4, 30, 23, 59, 0);
    const LocalDateTime yearEnd = At(2024, 12, 31, 23, 59, 59);
    const LocalDateTime feb28Common = At(2023, 2, 28, 23, 59, 30);
    const LocalDateTime feb28Leap = At(2024, 2, 28, 23, 59, 30);
    const LocalDateTime feb29 = At(2024, 2, 29, 23, 59, 30);
    const LocalDateTime saturdayNight = At(2024, 5, 11, 23, 59, 30);
    const LocalDateTime noonHalf = At(2024, 5, 22, 12, 0, 30);
    const std::uint64_t up = kMinute;
    const Case cases[] = {
        {"one-off", wed0906, up, Once("2024-05-22", "09:07"), kOff, 1, 9, 7},
        {"daily", wed0906, up, Daily("09:07"), kOff, 2, 9, 7},
        {"weekly", wed0906, up, Weekly("周三", "09:07"), kOff, 3, 9, 7},
        {"monthly", wed0906, up, Monthly(22, "09:07"), kOff, 4, 9, 7},
        {"minutes after start", wed0906, 29 * kMinute + 30000, Boot(30), kOff, 5, 9, 7},
        {"one-off restart", wed0906, up, kOff, Once("2024-05-22", "09:07"), 6, 9, 7},
        {"daily restart", wed0906, up, kOff, Daily("09:07"), 7, 9, 7},
        {"weekly restart", wed0906, up, kOff, Weekly("周三", "09:07"), 8, 9, 7},
        {"monthly restart", wed0906, up, kOff, Monthly(22, "09:07"), 9, 9, 7},
        {"minutes after start, restart", wed0906, 29 * kMinute + 30000, kOff, Boot(30), 10, 9, 7},
        {"two minutes ahead", wed0906, up, Daily("09:08"), Once("2024-05-22", "09:08"), 0, 0, 0},
        {"nothing on", wed0906, up, kOff, kOff, 0, 0, 0},
        {"hand-written forms read as the tick reads them", wed0906, up, Daily(" 9:7 "), Weekly("周三上午", "9:07 AM"), 2, 9, 7},

        {"23:59, one-off tomorrow", wedNight, up, Once("2024-05-23", "00:00"), kOff, 1, 0, 0},
        {"23:59, one-off of today at 00:00", wedNight, up, Once("2024-05-22", "00:00"), kOff, 0, 0, 0},
        {"23:59, daily", wedNight, up, kOff, Daily("00:00"), 7, 0, 0},
        {"23:59, weekly on the next weekday", wedNight, up, Weekly("周四", "00:00"), kOff, 3, 0, 0},
        {"23:59, weekly on today", wedNight, up, Weekly("周三", "00:00"), kOff, 0, 0, 0},
        {"23:59, monthly on the next day", wedNight, up, Monthly(23, "00:00"), kOff, 4, 0, 0},
        {"30 April, monthly 1", aprilEnd, up, Monthly(1, "00:00"), kOff, 4, 0, 0},
        {"30 April, monthly 31", aprilEnd, up, Monthly(31, "00:00"), kOff, 0, 0, 0},
        {"30 April, monthly 30", aprilEnd, up, kOff, Monthly(30, "00:00"), 0, 0, 0},
        {"31 December, one-off", yearEnd, up, kOff, Once("2025-01-01", "00:00"), 6, 0, 0},
        {"31 December, one-off a year late", yearEnd, up, Once("2024-01-01", "00:00"), kOff, 0, 0, 0},
        {"31 December, weekly on Wednesday", yearEnd, up, Weekly("周三", "00:00"), kOff, 3, 0, 0},
        {"31 December, monthly 1", yearEnd, up, kOff, Monthly(1, "00:00"), 9, 0, 0},
        {"28 February, common year, monthly 1", feb28Common, up, Monthly(1, "00:00"), kOff, 4, 0, 0},
        {"28 February, common year, monthly 29", feb28Common, up, Monthly(29, "00:00"), kOff, 0, 0, 0},
        {"28 February, common year, one-off 1 March", feb28Common, up, Once("2023-03-01", "00:00"), kOff, 1, 0, 0},
        {"28 February, leap year, monthly 29", feb28Leap, up, Monthly(29, "00:00"), kOff, 4, 0, 0},
        {"28 February, leap year, one-off 29th", feb28Leap, up, kOff, Once("2024-02-29", "00:00"), 6, 0, 0},
        {"28 February, leap year, monthly 1", feb28Leap, up, Monthly(1, "00:00"), kOff, 0, 0, 0},
        {"29 February, monthly 1", feb29, up, kOff, Monthly(1, "00:00"), 9, 0, 0},
        {"29 February, weekly on Friday", feb29, up, Weekly("周五", "00:00"), kOff, 3, 0, 0},
        {"Saturday night, weekly Sunday", saturdayNight, up, Weekly("周日", "00:00"), kOff, 3, 0, 0},
        {"Saturday night, weekly Sunday, restart", saturdayNight, up, kOff, Weekly("周日", "00:00"), 8, 0, 0},
        {"Saturday night, weekly Saturday", saturdayNight, up, Weekly("周六", "00:00"), kOff, 0, 0, 0},

        {"start value in exactly 60 s", noonHalf, 29 * kMinute, Boot(30), kOff, 5, 12, 1},
        {"start value 60.001 s away", noonHalf, 29 * kMinute - 1, Boot(30), kOff, 0, 0, 0},
        {"start value in 20 s: made a minute after its notice", noonHalf, 30 * kMinute - 20000, kOff, Boot(30), 10, 12, 1},
        {"start value in 29.5 s, the next minute", noonHalf, 30 * kMinute - 29500, Boot(30), kOff, 5, 12, 1},
        {"start value 0 is off", noonHalf, 0, Boot(0), kOff, 0, 0, 0},
        {"negative start value is off", noonHalf, 0, Boot(-5), kOff, 0, 0, 0},
        // A 32-bit millisecond count would have started again at 0 here.
        {"start value beyond 49.7 days", noonHalf, 71584ull * kMinute - 30000, Boot(71584), kOff, 5, 12, 1},

        {"both at the minute: shutdown", wed0906, up, Daily("09:07"), Daily("09:07"), 2, 9, 7},
        {"restart one-off against shutdown monthly", wed0906, up, Monthly(22, "09:07"),
         Once("2024-05-22", "09:07"), 4, 9, 7},
        {"restart due 10 s before the minute comes first", wed0906, 30 * kMinute - 20000, Daily("09:07"), Boot(30),
         10, 9, 7},
        {"restart due with the minute: shutdown", wed0906, 30 * kMinute - 30000, Daily("09:07"), Boot(30), 2, 9, 7},
        {"shutdown after start before a restart at the minute", wed0906, 30 * kMinute - 30000, Boot(30),
         Daily("09:07"), 5, 9, 7},
        {"restart at the minute before a later shutdown after start", wed0906, 30 * kMinute - 45000, Boot(30),
         Daily("09:07"), 7, 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s = With(c.shutdown, c.restart);
        const TickDecision d = TickSeen(s, Moment(c.now, c.uptimeMs));
        EXPECT_FALSE(d.fire);
        EXPECT_EQ(TestOf(d.notice), c.test);
        if (c.test == 0) continue;
        EXPECT_EQ(Hm(d.notice.atMinute), c.hour * 100 + c.minute);
        EXPECT_EQ(d.notice.action, c.test <= 5 ? S : R);
        EXPECT_TRUE(d.notice.SameAs(s.Announced()));
    }
}

// Ticks of a whole minute before the request, some seconds twice: one notice, at the first tick,
// then the request at the minute.
TEST(SchedulerNotice, OneNoticePerRequest) {
    struct Case {
        const char* name;
        ScheduleSet shutdown;
        ScheduleSet restart;
        std::uint64_t uptimeAtStart;
        PowerAction action;
    };
    const Case cases[] = {
        {"daily", Daily("23:00"), kOff, kMinute, S},
        {"weekly restart", kOff, Weekly("周三", "23:00"), kMinute, R},
        {"minutes after start", Boot(31), kOff, 30 * kMinute, S},
        {"one-off and daily in one minute", Merge(Once("2024-05-22", "23:00"), Daily("23:00")), kOff, kMinute, S},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s = With(c.shutdown, c.restart);
        Clocks clocks = Moment(At(2024, 5, 22, 22, 59, 0), c.uptimeAtStart);
        int seen = 0;
        for (int second = 0; second < 60; ++second) {
            for (int repeat = 0; repeat < (second % 7 == 0 ? 2 : 1); ++repeat) {
                const TickDecision d = TickSeen(s, clocks);
                ASSERT_FALSE(d.fire) << "at second " << second;
                if (d.notice.Valid()) {
                    EXPECT_EQ(second, 0) << "announced late";
                    EXPECT_EQ(d.notice.action, c.action);
                    EXPECT_EQ(Hm(d.notice.atMinute), 2300);
                    ++seen;
                }
            }
            clocks = Moment(Later(clocks.now, 1), clocks.running->ms + 1000);
        }
        EXPECT_EQ(seen, 1);
        const TickDecision atMinute = TickSeen(s, clocks);
        ASSERT_TRUE(atMinute.fire);
        EXPECT_EQ(atMinute.fire->action, c.action);
        EXPECT_FALSE(atMinute.notice.Valid());
    }
}

// Nothing is made unannounced: the program started at every second around a request of every kind and
// both actions. Started a minute or more before, the notice comes at its minute and the request at its
// own; started later (inside the notice minute, inside the request's minute, or after a start value
// was passed), the notice comes at once and the request a minute after it. A clock request whose
// minute has passed is missed.
TEST(SchedulerNotice, NothingIsMadeUnannounced) {
    const LocalDateTime due = At(2024, 5, 22, 23, 0, 0);  // a Wednesday
    const std::uint64_t switchedOn = 7 * kHour;
    struct Kind {
        const char* name;
        ScheduleSet set;
        bool afterStart;
    };
    const Kind kinds[] = {
        {"one-off", Once("2024-05-22", "23:00"), false},
        {"daily", Daily("23:00"), false},
        {"weekly", Weekly("周三", "23:00"), false},
        {"monthly", Monthly(22, "23:00"), false},
        {"minutes after start", Boot(600), true},  // 600 minutes reached at 23:00:00
    };
    for (const Kind& k : kinds) {
        for (PowerAction action : {S, R}) {
            for (int offset = -75; offset <= 75; ++offset) {
                SCOPED_TRACE(std::string(k.name) + (action == S ? ", shutdown" : ", restart") + ", started at " +
                             std::to_string(offset) + " s");
                const LocalDateTime start = Later(due, offset);
                const std::uint64_t running = 600 * kMinute + static_cast<std::int64_t>(offset) * 1000;
                ProgramRun run{action == S ? With(k.set, kOff) : With(kOff, k.set), Moment(start, running, switchedOn)};
                run.stopAtFirst = true;
                run.Tick();
                run.Seconds(180);
                const std::int64_t dueSecond = SecondOf(due);
                std::int64_t expected = -1;
                if (offset <= -60) {
                    expected = dueSecond;
                } else if (offset < 60 || k.afterStart) {
                    expected = SecondOf(start) + 60;
                }
                if (expected < 0) {
                    EXPECT_TRUE(run.fired.empty());
                    EXPECT_TRUE(run.notices.empty());
                    continue;
                }
                ASSERT_EQ(run.fired.size(), 1u);
                EXPECT_EQ(run.fired[0].request.action, action);
                EXPECT_EQ(run.fired[0].second, expected);
                EXPECT_GE(run.NoticeAhead(run.fired[0]), 60);
                ASSERT_EQ(run.notices.size(), 1u);
                EXPECT_EQ(run.notices[0].request.atMinute, FloorDiv(expected, 60)) << "the notice names another minute";
            }
        }
    }
}

// An overdue minutes-after-start value at start, at a save and at a wake, and a shutdown and a restart
// in one minute: announced, then made a minute later; the other action's request follows only once the
// first is done with.
TEST(SchedulerNotice, LateRequestsWaitTheirMinute) {
    const LocalDateTime start = At(2024, 5, 22, 10, 0, 20);
    {
        SCOPED_TRACE("overdue at start");
        ProgramRun run{With(Boot(30), kOff), Moment(start, 45 * kMinute)};
        EXPECT_TRUE(run.Tick().notice.Valid());
        EXPECT_EQ(Hm(run.notices[0].request.atMinute), 1001);
        run.Seconds(59);
        EXPECT_TRUE(run.fired.empty());
        run.Seconds(1);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].second, SecondOf(start) + 60);
    }
    {
        SCOPED_TRACE("overdue at a save");
        ProgramRun run{With(kOff, Daily("08:00")), Moment(start, 45 * kMinute)};
        run.Seconds(10);
        EXPECT_TRUE(run.notices.empty());
        Set(run.scheduler, kOff, Boot(30));
        run.Seconds(1);
        ASSERT_EQ(run.notices.size(), 1u);
        run.Seconds(60);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].request.action, R);
        EXPECT_EQ(run.NoticeAhead(run.fired[0]), 60);
    }
    {
        SCOPED_TRACE("a countdown slept through: withdrawn, and counted again from the wake");
        ProgramRun run{With(Boot(30), kOff), Moment(start, 30 * kMinute - 30000)};
        EXPECT_TRUE(run.Tick().notice.Valid());
        run.Seconds(10);
        run.Sleep(8 * kHour);
        run.Tick();
        EXPECT_FALSE(run.scheduler.Announced().Valid());
        run.Seconds(40 * 60);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].second, SecondOf(start) + 10 + 8 * 3600 + 30 * 60);
        EXPECT_EQ(run.NoticeAhead(run.fired[0]), 60);
    }
    {
        SCOPED_TRACE("a daily request's notice slept through, woken 30 s before its minute");
        ProgramRun run{With(Daily("23:00"), kOff), Moment(At(2024, 5, 22, 22, 59, 0), kHour)};
        EXPECT_TRUE(run.Tick().notice.Valid());
        run.Seconds(10);
        run.Sleep(20000);  // 22:59:30, without the wake broadcast heard
        run.Tick();
        run.Seconds(120);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].second, SecondOf(At(2024, 5, 22, 23, 0, 30)));
        EXPECT_EQ(run.notices.size(), 2u);
    }
    {
        SCOPED_TRACE("shutdown and restart in one minute: the restart after the shutdown is cancelled");
        ProgramRun run{With(Daily("23:00"), Daily("23:00")), Moment(At(2024, 5, 22, 22, 59, 0), kHour)};
        ASSERT_EQ(run.Tick().notice.action, S);
        run.Seconds(29);
        EXPECT_TRUE(run.scheduler.Cancel(run.scheduler.Announced(), run.clocks));
        run.Tick();
        ASSERT_EQ(run.notices.size(), 2u);
        EXPECT_EQ(run.notices[1].request.action, R);
        EXPECT_EQ(Hm(run.notices[1].request.atMinute), 2300);
        run.Seconds(120);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].request.action, R);
        EXPECT_EQ(run.fired[0].second, SecondOf(At(2024, 5, 22, 23, 0, 29)));
    }
}

// The wall clock stepped by the user or a time service, both ways across the notice minute and the
// request's minute. A notice up when the clock goes back an hour is taken back and comes again a
// minute before; a cancelled or put-off minute the clock brings round again stays cancelled.
TEST(SchedulerNotice, ClockSteps) {
    struct Case {
        const char* name;
        int stepAtSecond;        // seconds after 22:58:30 (the run's start)
        std::int64_t stepBy;     // seconds
        int answer;              // 0 none, 1 cancel, 2 put off: given to the first notice at once
        const char* firedAt;     // the wall clock when the request is made; "" none within the run
        int notices;
    };
    const Case cases[] = {
        {"into the notice minute", 10, 50, 0, "23:00:30", 1},  // 22:59:30: made a minute later
        {"into the request's minute", 10, 100, 0, "23:01:20", 1},
        {"over the whole request unannounced", 10, 300, 0, "", 0},
        {"ahead over the request after its notice: made when its countdown ends", 40, 1800, 0, "23:30:00", 1},
        {"back a few seconds after its notice: made when its minute comes", 40, -10, 0, "23:00:00", 1},
        {"back an hour after its notice: taken back, announced again", 40, -3600, 0, "23:00:00", 2},
        {"back an hour after a cancel", 100, -3600, 1, "", 1},
        {"back an hour after its minute passed cancelled", 200, -3600, 1, "", 1},
        // Ten real minutes: the clock went back an hour meanwhile, so it reads 22:10.
        {"back an hour after a put-off: the held request comes ten real minutes on, once", 200, -3600, 2, "22:10:00", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(Daily("23:00"), kOff), Moment(At(2024, 5, 22, 22, 58, 30), kHour)};
        run.stopAtFirst = true;
        for (int second = 0; second < 2 * 3600 && run.fired.empty(); ++second) {
            if (second == c.stepAtSecond) run.clocks.now = Later(run.clocks.now, c.stepBy);
            const TickDecision d = run.Tick();
            if (d.notice.Valid() && c.answer != 0 && run.notices.size() == 1) {
                if (c.answer == 1) {
                    EXPECT_TRUE(run.scheduler.Cancel(d.notice, run.clocks));
                }
                if (c.answer == 2) {
                    EXPECT_TRUE(run.scheduler.PutOff(d.notice, run.clocks));
                }
            }
            run.Pass(1000);
        }
        EXPECT_EQ(static_cast<int>(run.notices.size()), c.notices);
        if (*c.firedAt == '\0') {
            EXPECT_TRUE(run.fired.empty());
            continue;
        }
        ASSERT_EQ(run.fired.size(), 1u);
        const LocalDateTime t = Later(MinuteStart(0), run.fired[0].second);
        char shown[16];
        std::snprintf(shown, sizeof shown, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        EXPECT_EQ(std::string(shown), c.firedAt);
        EXPECT_GE(run.NoticeAhead(run.fired[0]), 60);
    }
}

// A request's life, transition by transition: what the user says to its countdown, a sleep, a process
// that stood still, a request Windows did not take, another copy's word. Each row starts at 22:59:00
// with a daily shutdown at 23:00 (and a daily restart at 23:01), applies its steps, and says where the
// request ended and when it was made.
TEST(SchedulerLife, Transitions) {
    enum class Step {
        Seconds,     // n seconds, a tick each
        Quiet,       // n milliseconds without a tick, awake (a stopped process, a hung loop)
        Sleep,       // n milliseconds asleep, without a tick or a word of the wake
        Aside,       // 照常
        BringBack,   // a click on the icon
        Cancel,
        Woke,        // the wake broadcast
        Fail,        // Windows did not take the request made last
        Refuse,      // the session's end was refused
        Unread,      // the next tick could not read the other copies' record
        OtherCancel, // another copy (another session) kept a cancel of 23:00
        OtherMade,   // another copy made 23:00
        StartAgain,  // the program (or Windows) started again; the record is all that is left
    };
    struct Act {
        Step step;
        std::int64_t n = 0;
    };
    struct Case {
        const char* name;
        std::vector<Act> acts;
        RequestState state;     // at the end
        bool shown;             // the countdown shows at the end
        int notices;
        const char* shutdownAt; // when the 23:00 shutdown was made; "" never
        const char* restartAt;  // when the 23:01 restart was made; "" never
    };
    const Case cases[] = {
        {"announced at the first tick", {}, RequestState::Shown, true, 1, "", ""},
        {"照常: out of sight, counting", {{Step::Aside}}, RequestState::SetAside, false, 1, "", ""},
        {"照常, then a click on the icon", {{Step::Aside}, {Step::BringBack}}, RequestState::Shown, true, 1, "", ""},
        {"照常, then made at its minute", {{Step::Aside}, {Step::Seconds, 60}}, RequestState::Requested, false, 1,
         "23:00:00", ""},
        {"照常, a sleep and a wake inside the notice: shown again, a whole minute from the wake",
         {{Step::Seconds, 10}, {Step::Aside}, {Step::Sleep, 5000}, {Step::Woke}, {Step::Seconds, 90}},
         RequestState::Requested, false, 2, "23:00:16", ""},
        {"照常, a sleep with no word of the wake", {{Step::Seconds, 10}, {Step::Aside}, {Step::Sleep, 5000}, {Step::Seconds, 1}},
         RequestState::Shown, true, 2, "", ""},
        {"no tick for 6 s in the notice minute: a whole minute again",
         {{Step::Seconds, 20}, {Step::Quiet, 6000}, {Step::Seconds, 70}}, RequestState::Requested, false, 2,
         "23:00:27", ""},
        {"no tick for 4 s is no gap", {{Step::Seconds, 20}, {Step::Quiet, 4000}, {Step::Seconds, 40}},
         RequestState::Requested, false, 1, "23:00:00", ""},
        {"no tick in its last second", {{Step::Seconds, 59}, {Step::Quiet, 6000}, {Step::Seconds, 70}},
         RequestState::Requested, false, 2, "23:01:06", ""},
        {"stood still past its minute's start, went on inside it",
         {{Step::Seconds, 10}, {Step::Quiet, 80000}, {Step::Seconds, 70}}, RequestState::Requested, false, 2,
         "23:01:31", ""},
        {"stood still past its minute: missed", {{Step::Seconds, 10}, {Step::Quiet, 140000}, {Step::Seconds, 10}},
         RequestState::Shown, true, 2, "", ""},
        {"cancelled: the restart follows", {{Step::Cancel}, {Step::Seconds, 130}}, RequestState::Requested, false, 2, "",
         "23:01:00"},
        // Announced a second late, after the shutdown was done with: made a whole minute later.
        {"not taken by Windows: the restart comes while the message waits",
         {{Step::Seconds, 60}, {Step::Fail}, {Step::Seconds, 70}}, RequestState::Requested, false, 2, "23:00:00",
         "23:01:01"},
        {"taken, the session's end refused at once", {{Step::Seconds, 60}, {Step::Refuse}, {Step::Seconds, 70}},
         RequestState::Requested, false, 2, "23:00:00", "23:01:01"},
        // Nothing else while it waits; a minute without the session's end and the restart comes, late.
        {"taken, and the session did not end", {{Step::Seconds, 60}, {Step::Seconds, 130}}, RequestState::Requested,
         false, 2, "23:00:00", "23:02:00"},
        {"the record unread at its moment: made at the next tick that reads it",
         {{Step::Seconds, 59}, {Step::Unread}, {Step::Seconds, 2}}, RequestState::Requested, false, 1, "23:00:01",
         ""},
        {"another copy cancelled it", {{Step::Seconds, 30}, {Step::OtherCancel}, {Step::Seconds, 40}},
         RequestState::Shown, true, 2, "", ""},
        {"another copy made it", {{Step::Seconds, 30}, {Step::OtherMade}, {Step::Seconds, 40}}, RequestState::Shown, true,
         2, "", ""},
        {"made, and Windows back inside its minute", {{Step::Seconds, 60}, {Step::StartAgain}, {Step::Seconds, 20}},
         RequestState::Shown, true, 2, "23:00:00", ""},
        {"announced, and the program started again inside the notice: announced anew",
         {{Step::Seconds, 20}, {Step::StartAgain}, {Step::Seconds, 70}}, RequestState::Requested, false, 2,
         "23:00:21", ""},
    };
    const LocalDateTime start = At(2024, 5, 22, 22, 59, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(Daily("23:00"), Daily("23:01")), Moment(start, kHour)};
        run.refuseAtOnce = false;
        run.Tick();
        bool unread = false;
        for (const Act& a : c.acts) {
            const Request shown = run.scheduler.Announced();
            ActionRecord other;
            switch (a.step) {
            case Step::Seconds:
                for (std::int64_t i = 0; i < a.n; ++i) {
                    run.Pass(1000);
                    const TickDecision d = TickSeen(run.scheduler, run.clocks, !unread);
                    unread = false;
                    if (d.fire) run.fired.push_back({*d.fire, SecondOf(run.clocks.now)});
                    if (d.notice.Valid()) run.notices.push_back({d.notice, SecondOf(run.clocks.now)});
                }
                break;
            case Step::Quiet: run.Pass(static_cast<std::uint64_t>(a.n)); break;
            case Step::Sleep: run.Sleep(static_cast<std::uint64_t>(a.n)); break;
            case Step::Aside: run.scheduler.SetAside(shown); break;
            case Step::BringBack: run.scheduler.BringBack(); break;
            case Step::Cancel: ASSERT_TRUE(run.scheduler.Cancel(shown, run.clocks)); break;
            case Step::Woke: run.scheduler.Woke(); break;
            case Step::Fail: run.scheduler.Ended(RequestOutcome::Failed, run.clocks); break;
            case Step::Refuse: run.scheduler.Ended(RequestOutcome::Refused, run.clocks); break;
            case Step::Unread: unread = true; break;
            case Step::OtherCancel:
            case Step::OtherMade:
                (a.step == Step::OtherCancel ? other.cancelled : other.made) = {Kept(MinuteIndex(At(2024, 5, 22, 23, 0, 0)), run.clocks.tickMs)};
                run.scheduler.Merge(S, ReadBack(other, run.clocks), run.clocks);
                break;
            case Step::StartAgain: run.StartAgain(Daily("23:00"), Daily("23:01")); break;
            }
        }
        EXPECT_EQ(run.scheduler.State(), c.state);
        EXPECT_EQ(run.scheduler.Countdown(run.clocks).show, c.shown);
        EXPECT_EQ(static_cast<int>(run.notices.size()), c.notices);
        auto madeAt = [&run](PowerAction a) {
            for (const auto& f : run.fired) {
                if (f.request.action != a) continue;
                EXPECT_GE(run.NoticeAhead(f), 60);
                const LocalDateTime t = Later(MinuteStart(0), f.second);
                char text[16];
                std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
                return std::string(text);
            }
            return std::string();
        };
        EXPECT_EQ(madeAt(S), c.shutdownAt);
        EXPECT_EQ(madeAt(R), c.restartAt);
    }
}

// What did not complete is said for an hour, or until the next request is made.
TEST(SchedulerLife, UnfinishedForAnHour) {
    ProgramRun run{With(Daily("23:00"), Daily("23:05")), Moment(At(2024, 5, 22, 22, 59, 0), kHour)};
    run.refuseAtOnce = false;
    run.Tick();
    run.Seconds(60);
    ASSERT_EQ(run.fired.size(), 1u);
    EXPECT_FALSE(run.scheduler.UnfinishedNow(run.clocks));
    run.scheduler.Ended(RequestOutcome::Failed, run.clocks);
    ASSERT_TRUE(run.scheduler.UnfinishedNow(run.clocks));
    EXPECT_EQ(run.scheduler.UnfinishedNow(run.clocks)->action, S);
    EXPECT_TRUE(run.scheduler.UnfinishedNow(run.clocks)->notTaken);
    run.Seconds(5 * 60);  // the restart at 23:05 is made
    ASSERT_EQ(run.fired.size(), 2u);
    EXPECT_FALSE(run.scheduler.UnfinishedNow(run.clocks)) << "the next request made";
    run.Seconds(61);  // a minute without the session's end
    ASSERT_TRUE(run.scheduler.UnfinishedNow(run.clocks));
    EXPECT_EQ(run.scheduler.UnfinishedNow(run.clocks)->action, R);
    EXPECT_FALSE(run.scheduler.UnfinishedNow(run.clocks)->notTaken);
    run.Pass(kHour);
    EXPECT_FALSE(run.scheduler.UnfinishedNow(run.clocks));
}

// A cancelled request: nothing in its minute, and each schedule's next occurrence is announced and
// made as always.
TEST(SchedulerCancel, OnlyThatRequest) {
    struct Case {
        const char* name;
        ScheduleSet shutdown;
        ScheduleSet restart;
        LocalDateTime before;      // a tick in the minute before the cancelled request
        LocalDateTime nextBefore;  // a tick in the minute before the next one; year 0: none
        PowerAction action;
    };
    const Case cases[] = {
        {"one-off", Once("2024-05-22", "23:00"), kOff, At(2024, 5, 22, 22, 59, 0), At(0, 1, 1, 0, 0, 0), S},
        {"daily", Daily("23:00"), kOff, At(2024, 5, 22, 22, 59, 0), At(2024, 5, 23, 22, 59, 0), S},
        {"weekly", kOff, Weekly("周三", "23:00"), At(2024, 5, 22, 22, 59, 0), At(2024, 5, 29, 22, 59, 0), R},
        {"monthly", Monthly(22, "23:00"), kOff, At(2024, 5, 22, 22, 59, 0), At(2024, 6, 22, 22, 59, 0), S},
        {"monthly at the year end", kOff, Monthly(31, "00:00"), At(2024, 12, 30, 23, 59, 0), At(2025, 1, 30, 23, 59, 0),
         R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(c.shutdown, c.restart), Moment(c.before, kMinute)};
        const TickDecision noticed = run.Tick();
        ASSERT_TRUE(noticed.notice.Valid());
        EXPECT_TRUE(run.scheduler.MayCancel(noticed.notice));
        EXPECT_TRUE(run.scheduler.Cancel(noticed.notice, run.clocks));
        EXPECT_FALSE(run.scheduler.MayCancel(noticed.notice)) << "a second answer";
        run.Seconds(120);
        EXPECT_TRUE(run.fired.empty());
        EXPECT_EQ(run.notices.size(), 1u);
        if (c.nextBefore.year == 0) continue;
        run.clocks.now = c.nextBefore;
        const TickDecision next = run.Tick();
        EXPECT_EQ(next.notice.action, c.action);
        run.Seconds(60);
        EXPECT_EQ(run.FiredIn(c.action, MinuteIndex(c.nextBefore) + 1), 1);
    }
}

// What a cancel covers is the request the notice named: one action at one minute, however many
// schedules make it, and whatever happens to the program or the clock before that minute ends.
TEST(SchedulerCancel, TheWholeRequestWhateverMakesIt) {
    const LocalDateTime before = At(2024, 5, 22, 22, 59, 10);  // a Wednesday, 22 May
    const std::int64_t minute = MinuteIndex(At(2024, 5, 22, 23, 0, 0));
    struct Case {
        const char* name;
        ScheduleSet shutdown;
        ScheduleSet restart;
        std::uint64_t uptimeMs;  // at `before`
        bool startedAgain;       // quit at 23:00:09 and started again at 23:00:13
        int shutdownsFired;      // in the cancelled minute and the three after it
        int restartsFired;
    };
    const ScheduleSet onceAndDaily = Merge(Once("2024-05-22", "23:00"), Daily("23:00"));
    const ScheduleSet dailyAndBoot = Merge(Daily("23:00"), Boot(31));
    const std::uint64_t bootInTheMinute = 31 * kMinute - 80000;  // due at 23:00:30
    const Case cases[] = {
        {"one-off and daily", onceAndDaily, kOff, kMinute, false, 0, 0},
        {"daily and weekly", Merge(Daily("23:00"), Weekly("周三", "23:00")), kOff, kMinute, false, 0, 0},
        {"daily, weekly and monthly", Merge(Merge(Daily("23:00"), Weekly("周三", "23:00")), Monthly(22, "23:00")),
         kOff, kMinute, false, 0, 0},
        {"daily and minutes after start in its minute", dailyAndBoot, kOff, bootInTheMinute, false, 0, 0},
        {"a restart in the same minute still fires", Daily("23:00"), Daily("23:00"), kMinute, false, 0, 1},
        {"a restart one minute later still fires", Daily("23:00"), Daily("23:01"), kMinute, false, 0, 1},
        {"the next minute's shutdown still fires", Merge(Daily("23:00"), Weekly("周三", "23:01")), kOff, kMinute,
         false, 1, 0},
        // Its first tick would otherwise announce it again.
        {"one-off and daily, started again inside the minute", onceAndDaily, kOff, kMinute, true, 0, 0},
        {"daily and minutes after start, started again", dailyAndBoot, kOff, bootInTheMinute, true, 0, 0},
        {"started again, the restart in the same minute still fires", Daily("23:00"), Daily("23:00"), kMinute, true,
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(c.shutdown, c.restart), Moment(before, c.uptimeMs)};
        const TickDecision d = run.Tick();
        ASSERT_EQ(d.notice.action, S);
        ASSERT_EQ(Hm(d.notice.minute), 2300);
        ASSERT_TRUE(run.scheduler.Cancel(d.notice, run.clocks));
        if (c.startedAgain) {
            run.Seconds(59);
            run.StartAgain(c.shutdown, c.restart);
            run.Pass(4000);
            run.Tick();
            run.Seconds(4 * 60 - 63);
        } else {
            run.Seconds(4 * 60);
        }
        int shutdowns = 0;
        int restarts = 0;
        for (const auto& f : run.fired) {
            if (f.request.action == S) shutdowns = 1;
            if (f.request.action == R) restarts = 1;
            EXPECT_GE(run.NoticeAhead(f), 60);
        }
        EXPECT_EQ(shutdowns, c.shutdownsFired);
        EXPECT_EQ(restarts, c.restartsFired);
        EXPECT_EQ(run.FiredIn(S, minute), 0);
        int shutdownNotices = 0;
        for (const auto& n : run.notices) shutdownNotices += n.request.action == S && n.request.minute == minute;
        EXPECT_EQ(shutdownNotices, 1) << "announced again";
    }
}

// A cancelled minutes-after-start request: the value that was announced, for this start of the system.
TEST(SchedulerCancel, MinutesAfterStart) {
    const LocalDateTime start = At(2024, 5, 22, 9, 0, 0);
    const std::uint64_t switchedOn = 5000;
    struct Case {
        const char* name;
        std::int32_t valueAfterCancel;  // the schedule as saved after the cancel
        bool restartProgram;             // a new program, from the record
        std::int64_t clockStepSeconds;   // the wall clock moved meanwhile (a time sync)
        bool newStart;                   // a wake, or a power-on after Fast Startup
        std::int64_t firesAfterSeconds;  // from `start`; -1: never within two hours
    };
    const Case cases[] = {
        {"stays cancelled for this start", 30, false, 0, false, -1},
        {"program started again", 30, true, 0, false, -1},
        {"program started again after the clock moved 3 minutes back", 30, true, -180, false, -1},
        {"program started again after the clock moved 3 minutes ahead", 30, true, 180, false, -1},
        {"program started again after the clock moved an hour", 30, true, 3600, false, -1},
        // The new value is a new request: announced, and due at its own minute.
        {"value changed afterwards", 32, false, 0, false, 2 * 60 + 30},
        {"value changed, program started again", 32, true, 0, false, 2 * 60 + 30},
        {"a new start of the system", 30, true, 0, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Due at 09:00:30.
        ProgramRun run{With(Boot(30), kOff), Moment(start, 29 * kMinute + 30000, switchedOn)};
        const TickDecision d = run.Tick();
        ASSERT_EQ(TestOf(d.notice), 5);
        ASSERT_TRUE(run.scheduler.Cancel(d.notice, run.clocks));
        run.Seconds(60);
        ASSERT_TRUE(run.fired.empty());
        if (c.newStart) run.Sleep(2 * kHour);
        if (c.restartProgram) run.StartAgain(Boot(30), kOff);
        Set(run.scheduler, Boot(c.valueAfterCancel), kOff);
        run.clocks.now = Later(run.clocks.now, c.clockStepSeconds);
        const std::int64_t resumed = SecondOf(run.clocks.now);
        run.stopAtFirst = true;
        run.Seconds(2 * 3600);
        if (c.firesAfterSeconds == -1) {
            EXPECT_TRUE(run.fired.empty());
            continue;
        }
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_GE(run.NoticeAhead(run.fired[0]), 60);
        if (c.newStart) {
            // Counted again from the new start: 30 minutes after it.
            EXPECT_EQ(run.fired[0].second, resumed + 30 * 60);
        } else {
            EXPECT_EQ(run.fired[0].second, SecondOf(start) + c.firesAfterSeconds + c.clockStepSeconds);
        }
    }
}

// A minutes-after-start value made or cancelled before Windows shut down or restarted: the new kernel
// was switched on at tick count 0 too, and its count passes the old one's, yet the value is a new
// request there, announced a minute ahead. Within one kernel the word still holds.
TEST(SchedulerCancel, MinutesAfterStartAfterAColdStart) {
    const LocalDateTime start = At(2024, 5, 22, 9, 0, 0);
    struct Case {
        const char* name;
        bool cancelled;          // else made (and refused)
        std::int64_t offMs;      // Windows off this long; -1: the program started again in the same start
        bool announcedAgain;
    };
    const Case cases[] = {
        {"cancelled, the program started again", true, -1, false},
        {"cancelled, a cold start the next morning", true, 14 * static_cast<std::int64_t>(kHour), true},
        {"cancelled, a restart inside a minute", true, 20000, true},
        {"made, the program started again", false, -1, false},
        {"made, a cold start the next morning", false, 14 * static_cast<std::int64_t>(kHour), true},
        {"made, a restart inside a minute", false, 20000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Due at 09:00:30, 30 minutes after a cold start.
        ProgramRun run{With(Boot(30), kOff), Moment(start, 29 * kMinute + 30000)};
        const TickDecision d = run.Tick();
        ASSERT_EQ(TestOf(d.notice), 5);
        if (c.cancelled) {
            ASSERT_TRUE(run.scheduler.Cancel(d.notice, run.clocks));
        }
        run.Seconds(65);
        ASSERT_EQ(run.fired.size(), c.cancelled ? 0u : 1u);
        // Back at 29 minutes 30 s of running, past the old start's count at its word.
        if (c.offMs < 0) {
            run.StartAgain(Boot(30), kOff);
        } else {
            run.ColdStart(static_cast<std::uint64_t>(c.offMs), 29 * kMinute + 30000, Boot(30), kOff);
        }
        run.fired.clear();
        run.notices.clear();
        run.stopAtFirst = true;
        run.Seconds(120);
        if (!c.announcedAgain) {
            EXPECT_TRUE(run.notices.empty());
            EXPECT_TRUE(run.fired.empty());
            continue;
        }
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(TestOf(run.fired[0].request), 5);
        EXPECT_GE(run.NoticeAhead(run.fired[0]), 60);
    }
}

// A remembered cancel is kept a day of real time, measured on the tick count, and as long as the wall
// clock is within a day of its minute: neither a new start of the program nor a clock stepped a day away
// and back, either way, brings its request round; the schedule's next request comes as always.
TEST(SchedulerCancel, KeptADayOfRealTimeWhateverTheClockDoes) {
    const std::int64_t minute = MinuteIndex(At(2024, 5, 22, 23, 0, 0));
    struct Case {
        const char* name;
        std::int64_t away;  // seconds the clock is stepped at 23:00:30, and then back to 22:59:40
        bool startedAgain;  // the program quit and started again while the clock was away
    };
    const Case cases[] = {
        {"a new start of the program inside the minute", 0, true},
        {"the clock 26 hours ahead and back", 26 * 3600, false},
        {"the clock 26 hours back and forward again", -26 * 3600, false},
        {"26 hours ahead and back, the program started again meanwhile", 26 * 3600, true},
        {"26 hours back and forward, the program started again meanwhile", -26 * 3600, true},
        {"the end of daylight saving time: an hour back", -3600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(Daily("23:00"), kOff), Moment(At(2024, 5, 22, 22, 59, 30), kMinute)};
        ASSERT_TRUE(run.scheduler.Cancel(run.Tick().notice, run.clocks));
        run.Seconds(60);
        run.clocks.now = Later(run.clocks.now, c.away);
        run.Seconds(10);
        if (c.startedAgain) run.StartAgain(Daily("23:00"), kOff);
        run.Seconds(10);
        run.clocks.now = At(2024, 5, 22, 22, 59, 40);
        run.Seconds(3 * 60);
        EXPECT_EQ(run.FiredIn(S, minute), 0);
        EXPECT_EQ(run.notices.size(), 1u) << "announced again";
        EXPECT_EQ(run.scheduler.Record(S).cancelled.size(), 1u);
    }
    // A day of real time on, with the wall clock a day on too, the next day's request is made and the
    // cancel goes; with the wall clock set back to the cancelled minute instead, it stays.
    ProgramRun run{With(Daily("23:00"), kOff), Moment(At(2024, 5, 22, 22, 59, 30), kMinute)};
    ASSERT_TRUE(run.scheduler.Cancel(run.Tick().notice, run.clocks));
    run.Pass(24 * kHour - 30000);  // 2024-05-23 22:59:00
    run.Seconds(61);
    EXPECT_EQ(run.FiredIn(S, MinuteIndex(At(2024, 5, 23, 23, 0, 0))), 1);
    EXPECT_EQ(run.scheduler.Record(S).cancelled.size(), 1u) << "let go early";
    ProgramRun back = run;
    back.Pass(30 * kHour);
    back.clocks.now = At(2024, 5, 22, 22, 59, 30);
    back.Tick();
    EXPECT_TRUE(HasMinute(back.scheduler.Record(S).cancelled, minute)) << "let go while the clock is near it";
    run.Pass(30 * kHour);
    EXPECT_TRUE(run.Tick().recordChanged);
    EXPECT_FALSE(HasMinute(run.scheduler.Record(S).cancelled, minute));
}

// 推迟 10 分钟: the request is cancelled and one of the same action comes ten minutes after the minute it
// would have been made in, announced a minute before and put off again if the user wants; the
// schedules stay as they are.
TEST(SchedulerPutOff, HeldTenMinutesAndAgain) {
    struct Case {
        const char* name;
        ScheduleSet shutdown;
        ScheduleSet restart;
        LocalDateTime before;
        std::uint64_t uptimeMs;
        PowerAction action;
        int madeAt;  // hh:mm of the request put off
    };
    const Case cases[] = {
        {"daily", Daily("23:55"), kOff, At(2024, 12, 31, 23, 54, 0), kMinute, S, 2355},
        {"weekly restart", kOff, Weekly("周二", "23:55"), At(2024, 12, 31, 23, 54, 0), kMinute, R, 2355},
        // Due at 23:55:20.
        {"minutes after start", Boot(60), kOff, At(2024, 12, 31, 23, 54, 20), 60 * kMinute - 60000, S, 2355},
        // Announced late, at 23:55:10: it would have been made at 23:56:10.
        {"announced inside its minute", Daily("23:55"), kOff, At(2024, 12, 31, 23, 55, 10), kMinute, S, 2356},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(c.shutdown, c.restart), Moment(c.before, c.uptimeMs)};
        const Request first = run.Tick().notice;
        ASSERT_EQ(first.action, c.action);
        ASSERT_EQ(Hm(first.atMinute), c.madeAt);
        ASSERT_TRUE(run.scheduler.PutOff(first, run.clocks));
        EXPECT_FALSE(run.scheduler.MayCancel(first));
        // The tip's next request is the held one, in the next year.
        const Request held = run.scheduler.Next(run.clocks);
        EXPECT_EQ(held.action, c.action);
        EXPECT_EQ(held.minute, first.atMinute + 10);
        EXPECT_EQ(held.atMinute, first.atMinute + 10);
        EXPECT_TRUE(held.kinds & kHeldBit);
        run.stopAtFirst = true;
        run.Seconds(30 * 60);
        ASSERT_EQ(run.notices.size(), 2u);
        const Request again = run.notices.back().request;
        EXPECT_EQ(again.minute, first.atMinute + 10);
        EXPECT_TRUE(again.cancellable);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].request.minute, first.atMinute + 10);
        EXPECT_EQ(run.NoticeAhead(run.fired[0]), 60);
        EXPECT_TRUE(run.scheduler.Record(c.action).held.empty()) << "made, and let go";
    }
}

// A put-off is ten real minutes, measured on the tick count: the night the clocks go forward it is not
// lost in the hour that does not exist, and the night they go back it does not come an hour late.
// The tick count and the wall clock step apart by milliseconds: a put-off whose due, told on the wall
// clock, lands a few milliseconds before its minute is that minute's request, made not before it starts.
TEST(SchedulerPutOff, ADueJustShortOfItsMinuteIsThatMinutes) {
    const LocalDateTime before = At(2024, 5, 22, 23, 5, 0);
    const std::int64_t minute = MinuteIndex(At(2024, 5, 22, 23, 10, 0));
    for (const std::int64_t shortBy : {0, 5, 900}) {
        SCOPED_TRACE(shortBy);
        // Put off from a daily 23:00, which still makes its origin.
        ProgramRun run{With(Daily("23:00"), kOff), Moment(before, kHour)};
        ActionRecord written;
        const std::int64_t dueMs = 5 * 60 * 1000 - shortBy;
        written.held = {{minute, Stamp{dueMs, run.clocks.tickMs}, {minute - 10, kDailyBit, {}}}};
        run.scheduler.Merge(S, written, run.clocks);
        EXPECT_EQ(run.scheduler.Next(run.clocks).minute, minute);
        run.Seconds(6 * 60);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].request.minute, minute);
        EXPECT_GE(run.fired[0].second, SecondOf(MinuteStart(minute))) << "made before its minute";
    }
}

TEST(SchedulerPutOff, TenRealMinutesAcrossDaylightSaving) {
    struct Case {
        const char* name;
        const char* daily;
        LocalDateTime before;  // the notice's tick; put off 30 s later
        LocalDateTime change;  // the clocks change here, by `by` seconds
        std::int64_t by;
        const char* madeAt;
    };
    const Case cases[] = {
        {"the clocks go forward at 02:00", "01:58", At(2024, 3, 31, 1, 57, 0), At(2024, 3, 31, 2, 0, 0), 3600,
         "03:08:00"},
        {"the clocks go back at 03:00", "02:58", At(2024, 10, 27, 2, 57, 0), At(2024, 10, 27, 3, 0, 0), -3600,
         "02:08:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(Daily(c.daily), kOff), Moment(c.before, kHour)};
        const Request first = run.Tick().notice;
        ASSERT_TRUE(first.Valid());
        run.Seconds(30);
        ASSERT_TRUE(run.scheduler.PutOff(first, run.clocks));
        for (int second = 0; second < 90 * 60; ++second) {
            if (SecondOf(run.clocks.now) == SecondOf(c.change)) run.clocks.now = Later(run.clocks.now, c.by);
            run.Seconds(1);
        }
        ASSERT_EQ(run.fired.size(), 1u);
        const LocalDateTime t = Later(MinuteStart(0), run.fired[0].second);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        EXPECT_EQ(std::string(text), c.madeAt);
        EXPECT_EQ(run.NoticeAhead(run.fired[0]), 60);
    }
}

TEST(SchedulerPutOff, PutOffAgainThenCancelled) {
    ProgramRun run{With(Daily("23:00"), kOff), Moment(At(2024, 5, 22, 22, 59, 0), kMinute)};
    ASSERT_TRUE(run.scheduler.PutOff(run.Tick().notice, run.clocks));
    run.Seconds(10 * 60);
    ASSERT_EQ(run.notices.size(), 2u);
    ASSERT_TRUE(run.scheduler.PutOff(run.notices.back().request, run.clocks));
    EXPECT_EQ(run.scheduler.Record(S).held.size(), 1u);
    EXPECT_EQ(Hm(run.scheduler.Record(S).held[0].minute), 2320);
    EXPECT_EQ(Hm(run.scheduler.Record(S).held[0].origin.minute), 2300) << "the first origin is kept";
    run.Seconds(10 * 60);
    ASSERT_EQ(run.notices.size(), 3u);
    ASSERT_TRUE(run.scheduler.Cancel(run.notices.back().request, run.clocks));
    run.Seconds(5 * 60);
    EXPECT_TRUE(run.fired.empty());
    EXPECT_TRUE(run.scheduler.Record(S).held.empty());
}

// A put-off lives as long as its origin: a save or a policy that leaves no schedule of that action
// making the request it came from lets it go; one that leaves that schedule as it was, or changes only
// the other action, keeps it. It is kept across a restart of the program, and a minutes-after-start
// one is made at its put-off time then, not taken as a cancel.
TEST(SchedulerPutOff, LivesAsLongAsItsOrigin) {
    struct Case {
        const char* name;
        ScheduleSet before;      // the shutdown schedules when it was put off (at 23:00)
        ScheduleSet after;       // as saved afterwards, at 23:03
        unsigned lockedAfter;    // kinds an administrator's policy sets afterwards
        ScheduleSet restartAfter;
        bool startedAgain;       // the program restarted before the save
        bool kept;
    };
    const ScheduleSet boot = Boot(61);  // reached at 23:00:00
    const Case cases[] = {
        {"daily unticked", Daily("23:00"), kOff, 0, kOff, false, false},
        {"daily moved to another time", Daily("23:00"), Daily("23:30"), 0, kOff, false, false},
        {"daily left as it was", Daily("23:00"), Daily("23:00"), 0, kOff, false, true},
        {"daily written back in another form", Daily("23:00"), Daily("23:0"), 0, kOff, false, true},
        {"daily unticked, weekly of the same minute added", Daily("23:00"), Weekly("周三", "23:00"), 0, kOff, false,
         true},
        {"switched off by policy", Daily("23:00"), kOff, kDailyBit, kOff, false, false},
        {"the other action saved", Daily("23:00"), Daily("23:00"), 0, Daily("06:00"), false, true},
        {"minutes after start unticked", boot, kOff, 0, kOff, false, false},
        {"minutes after start changed", boot, Boot(90), 0, kOff, false, false},
        {"minutes after start as it was, program started again", boot, boot, 0, kOff, true, true},
        {"daily as it was, program started again", Daily("23:00"), Daily("23:00"), 0, kOff, true, true},
        {"daily unticked, program started again", Daily("23:00"), kOff, 0, kOff, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(c.before, kOff), Moment(At(2024, 5, 22, 22, 59, 0), 60 * kMinute)};
        const Request first = run.Tick().notice;
        ASSERT_EQ(Hm(first.atMinute), 2300);
        ASSERT_TRUE(run.scheduler.PutOff(first, run.clocks));
        run.Seconds(4 * 60);
        if (c.startedAgain) run.StartAgain(c.before, kOff);
        const bool changed = Set(run.scheduler, c.after, c.restartAfter, c.lockedAfter);
        EXPECT_EQ(changed, !c.kept);
        EXPECT_EQ(run.scheduler.Record(S).held.size(), c.kept ? 1u : 0u);
        const Request next = run.scheduler.Next(run.clocks);
        EXPECT_EQ(next.Valid() && next.action == S && Hm(next.minute) == 2310, c.kept) << "the tip";
        run.Seconds(10 * 60);
        EXPECT_EQ(run.FiredIn(S, MinuteIndex(At(2024, 5, 22, 23, 10, 0))), c.kept ? 1 : 0);
        for (const auto& f : run.fired) EXPECT_GE(run.NoticeAhead(f), 60);
    }
}

// Group Policy with 允许取消=0: a request a policy schedule makes is never covered by a cancel or a
// put-off, wherever it came from.
TEST(SchedulerPolicy, NoCancelWhereAnAdministratorForbidsIt) {
    const LocalDateTime before = At(2024, 5, 22, 22, 59, 0);
    const std::int64_t minute = MinuteIndex(At(2024, 5, 22, 23, 0, 0));
    struct Case {
        const char* name;
        int how;  // 0 a cancel in the record, 1 a cancel made before the policy came, 2 an answer given to a
                  // notice shown before the policy came, 3 a put-off in the record, 4 a put-off asked for now,
                  // 5 a cancelled minutes-after-start value in the record, 6 a put-off made before the
                  // policy came, its origin minute still ahead
    };
    const Case cases[] = {
        {"a cancel written in the record", 0},
        {"a cancel made before the policy came", 1},
        {"cancel pressed on a notice shown before the policy came", 2},
        {"a put-off written in the record", 3},
        {"put-off pressed", 4},
        {"a cancelled minutes-after-start value written in the record", 5},
        {"a put-off made before the policy came", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScheduleSet set = c.how == 5 ? Boot(61) : Daily("23:00");
        const unsigned locked = c.how == 5 ? kBootBit : kDailyBit;
        const bool policyLater = c.how == 1 || c.how == 2 || c.how == 6;
        ProgramRun run{With(set, kOff, policyLater ? 0 : locked), Moment(before, 60 * kMinute)};
        ActionRecord written;
        if (c.how == 0) written.cancelled = {Kept(minute, run.clocks.tickMs)};
        if (c.how == 3) written.held = {{minute, Stamp{60000, run.clocks.tickMs}, {minute - 10, kDailyBit, {}}}};
        if (c.how == 5) written.cancelledBoots = {BootSkip{61, {kKernel, 0}}};
        run.scheduler.Merge(S, written, run.clocks);
        const Request shown = run.Tick().notice;
        ASSERT_TRUE(shown.Valid()) << "no notice";
        if (c.how == 1) {
            EXPECT_TRUE(run.scheduler.Cancel(shown, run.clocks));
        }
        if (c.how == 6) {
            EXPECT_TRUE(run.scheduler.PutOff(shown, run.clocks));
        }
        if (policyLater) Set(run.scheduler, set, kOff, locked);
        if (c.how == 2) {
            EXPECT_FALSE(run.scheduler.Cancel(shown, run.clocks));
            run.Tick();
            EXPECT_FALSE(run.scheduler.Announced().cancellable) << "the countdown still offers to cancel";
        }
        if (c.how == 4) {
            EXPECT_FALSE(run.scheduler.PutOff(shown, run.clocks));
        }
        if (c.how != 1 && c.how != 6) {
            EXPECT_FALSE(shown.cancellable && c.how != 2);
        }
        run.stopAtFirst = true;
        run.Seconds(5 * 60);
        ASSERT_EQ(run.fired.size(), 1u);
        EXPECT_EQ(run.fired[0].request.minute, minute);
        EXPECT_FALSE(run.fired[0].request.cancellable);
        EXPECT_GE(run.NoticeAhead(run.fired[0]), 60);
        if (c.how != 2) {
            EXPECT_FALSE(run.notices.back().request.cancellable);
        }
    }
}

// The wall clock stepped forward (a clock or time-zone change) over the minute of a schedule an
// administrator forbids cancelling: that request is due at once, announced and made a minute later. A
// user's own minute stepped over stays missed, and so does one slept through.
TEST(SchedulerPolicy, AClockSteppedForwardOverALockedMinute) {
    const LocalDateTime before = At(2024, 5, 22, 22, 58, 0);
    const std::int64_t minute = MinuteIndex(At(2024, 5, 22, 23, 0, 0));
    const struct {
        const char* why;
        unsigned locked;
        bool sleep;  // the computer slept over it instead
        std::int64_t stepSeconds;
        int made;
    } cases[] = {
        {"locked, stepped seven minutes ahead", kDailyBit, false, 7 * 60, 1},
        {"locked, stepped two days ahead: its first minute, once", kDailyBit, false, 2 * 86400, 1},
        {"the user's own, stepped over", 0, false, 7 * 60, 0},
        {"locked, slept over", kDailyBit, true, 7 * 60, 0},
        {"locked, stepped a minute, still short of it", kDailyBit, false, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ProgramRun run{With(Daily("23:00"), kOff, c.locked), Moment(before, 60 * kMinute)};
        run.Seconds(5);
        if (c.sleep) {
            run.Sleep(static_cast<std::uint64_t>(c.stepSeconds) * 1000);
        } else {
            run.clocks.now = Later(run.clocks.now, c.stepSeconds);
        }
        run.Seconds(3 * 60);
        int made = 0;
        for (const auto& f : run.fired) {
            if (f.request.minute != minute) continue;
            ++made;
            EXPECT_GE(run.NoticeAhead(f), 60) << "a minute's countdown first";
            EXPECT_FALSE(f.request.cancellable);
        }
        EXPECT_EQ(made, c.made);
    }
}

// While a locked request is still to come, the program is not ended from its own windows: a locked
// one-off that a step of the clock made due at once holds it until made, though its minute has gone.
TEST(SchedulerPolicy, HeldWhileALockedRequestIsToCome) {
    constexpr unsigned kLockedOnce = KindBit(ScheduleKind::Once);
    ProgramRun run{With(Once("2024-05-22", "23:00"), kOff, kLockedOnce), Moment(At(2024, 5, 22, 22, 58, 0), kHour)};
    run.refuseAtOnce = false;
    run.Seconds(5);
    EXPECT_TRUE(run.scheduler.HeldByPolicy(run.clocks));
    run.clocks.now = Later(run.clocks.now, 7 * 60);  // 23:05: its minute has gone
    run.Seconds(1);
    ASSERT_TRUE(run.scheduler.Announced().Valid());
    EXPECT_FALSE(run.scheduler.Announced().cancellable);
    EXPECT_TRUE(run.scheduler.HeldByPolicy(run.clocks)) << "announced, locked";
    run.Seconds(60);
    ASSERT_EQ(run.fired.size(), 1u);
    run.scheduler.Ended(RequestOutcome::Refused, run.clocks);
    EXPECT_FALSE(run.scheduler.HeldByPolicy(run.clocks)) << "made: nothing locked to come";
    // The user's own one-off, stepped over, holds nothing.
    ProgramRun own{With(Once("2024-05-22", "23:00"), kOff), Moment(At(2024, 5, 22, 22, 58, 0), kHour)};
    own.Seconds(5);
    own.clocks.now = Later(own.clocks.now, 7 * 60);
    own.Seconds(1);
    EXPECT_FALSE(own.scheduler.HeldByPolicy(own.clocks));
}

// The record as it comes back from the registry: the program's own text reads back whole, and the
// earlier versions' forms with what they can still say; anything else, or a number out of range, says
// nothing rather than something.
TEST(SchedulerRecord, Texts) {
    ActionRecord full;
    full.cancelled = {{29876543, Stamp{90000000, 5000}}, {29876553, Stamp{-1, 5000}}};
    full.made = {{29876544, Stamp{90000000, 6000}}};
    full.cancelledBoots = {BootSkip{480, {kKernel, 123456}}};
    full.madeBoots = {BootSkip{240, {kKernel, 123456}}};
    full.held = {{29876563, Stamp{600000, 5000}, {29876553, kDailyBit | kWeeklyBit, {}}},
                 {29876573, Stamp{-30000, 7000}, {29876563, kBootBit, {480, {kKernel, 123456}}}}};
    const std::string text = RecordText(full, kKernel);
    EXPECT_EQ(text,
              "3;S13360000000000;C29876543/90000000@5000,C29876553/-1@5000,M29876544/90000000@6000,"
              "B480@123456~13360000000000,N240@123456~13360000000000,P29876563=29876553:6/600000@5000,"
              "P29876573=29876563:16:480@123456~13360000000000/-30000@7000");
    EXPECT_EQ(ParseRecord(text, 0, 9000, kKernel), full);
    EXPECT_EQ(RecordText(ActionRecord{}, kKernel), "");
    EXPECT_EQ(ParseRecord("3;", 0, 0, kKernel), ActionRecord{});
    EXPECT_EQ(ParseRecord("3;S5;", 0, 0, kKernel), ActionRecord{});
    // Read in the same kernel after the tick count went back (no kernel start known then): told as of now.
    const ActionRecord behind = ParseRecord(text, 0, 1000, std::nullopt).value();
    EXPECT_EQ(behind.cancelled[0].life, (Stamp{89999000, 1000}));
    EXPECT_EQ(behind.held[0].due, (Stamp{599000, 1000}));
    // Written where the kernel start was unknown: the values carry none, and no copy that knows one takes
    // them for its own.
    ActionRecord unknown = full;
    unknown.cancelledBoots[0].start.kernelStartMs.reset();
    EXPECT_EQ(RecordText(unknown, std::nullopt).substr(0, 12), "3;C29876543/");
    EXPECT_TRUE(ParseRecord(RecordText(unknown, std::nullopt), 0, 9000, kKernel)->cancelledBoots.empty());
    EXPECT_EQ(ParseRecord(RecordText(unknown, std::nullopt), 0, 9000, std::nullopt)->cancelledBoots, unknown.cancelledBoots);

    // Read in another kernel start: its values and their put-offs are gone; its stamps count the time
    // since this start at the most.
    const std::int64_t hour = static_cast<std::int64_t>(kHour);
    struct Case {
        const char* name;
        std::int64_t kernel;        // this one's; the text's is kKernel
        std::uint64_t tickMs;       // this one's now
        std::uint64_t cancelledAt;  // where the first cancel's stamp (5000 in the text) lies now
    };
    const Case others[] = {
        {"a cold start long after", kKernel + 30 * hour, 20 * kMinute, 0},
        {"a restart a minute after the writing", kKernel + 5000 + 60000, 10000, 0},
        // A machine that started an hour before this one wrote it 5 s into its start.
        {"another machine's, started an hour after this one", kKernel - hour, 2 * kHour, kHour + 5000},
        {"another machine's, started before and written after now", kKernel - hour, 30 * kMinute, 30 * kMinute},
        {"the same kernel read on the fallback 3 s apart", kKernel + 3000, 9000, 5000},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        const ActionRecord read = ParseRecord(text, 0, c.tickMs, c.kernel).value();
        const bool same = c.kernel == kKernel + 3000;
        EXPECT_EQ(read.cancelled[0].life, (Stamp{90000000, c.cancelledAt}));
        EXPECT_EQ(read.made.size(), 1u);
        EXPECT_EQ(read.cancelledBoots.size(), same ? 1u : 0u);
        EXPECT_EQ(read.madeBoots.size(), same ? 1u : 0u);
        EXPECT_EQ(read.held.size(), same ? 2u : 1u);
    }

    // The form before kernel starts: minutes and stamps as written, values of a start that cannot be told.
    const ActionRecord stamped =
        ParseRecord("2;C29876543/90000000@5000,B480@123456,N240@123456,P29876573=29876563:16:480@123456/-30000@7000,"
                    "P29876563=29876553:6/600000@5000",
                    0, 9000, kKernel)
            .value();
    EXPECT_EQ(stamped.cancelled, (std::vector<KeptMinute>{{29876543, Stamp{90000000, 5000}}}));
    EXPECT_TRUE(stamped.cancelledBoots.empty());
    EXPECT_TRUE(stamped.madeBoots.empty());
    ASSERT_EQ(stamped.held.size(), 1u);
    EXPECT_EQ(stamped.held[0].minute, 29876563);

    // The earliest form: a cancel kept a day from now, a put-off due at its minute.
    const std::int64_t localMs = 29876550LL * 60000 + 30000;
    const ActionRecord earlier =
        ParseRecord("1;C29876543,B480@123456,P29876563=29876553:6,P29876573=29876563:16:480@123456", localMs, 8000, kKernel)
            .value();
    ASSERT_EQ(earlier.cancelled.size(), 1u);
    EXPECT_EQ(earlier.cancelled[0], (KeptMinute{29876543, Stamp{kKeepMs, 8000}}));
    EXPECT_TRUE(earlier.cancelledBoots.empty());
    ASSERT_EQ(earlier.held.size(), 1u);
    EXPECT_EQ(earlier.held[0].due, (Stamp{12 * 60000 + 30000, 8000}));

    const char* const garbage[] = {
        "",
        "29876543",                                  // the first form, without its version
        "4;C29876543/1@1",
        "3;S;C1/1@1",
        "3;S0;C1/1@1",
        "3;S-5;C1/1@1",
        "3;S5C1/1@1",
        "3;S5;S5;C1/1@1",
        "3;C1/1@1,S5",
        "3;B480@5~",
        "3;B480@5~0",
        "3;B480@5~x",
        "3;P5=4:16:480@5~/1@1",
        "2;B480@5~7",                                // kernel starts came with the third form
        "2;C29876543",                               // without its lifetime
        "2;C29876543/1",
        "2;C29876543/1@",
        "2;C29876543/+1@1",
        "2;C29876543/1@-1",
        "2;C29876543/--1@1",
        "1;M29876543",                               // the earlier form kept no requests made
        "1;N480@5",
        "2;C",
        "2;C-5/1@1",
        "2;C 5/1@1",
        "2;C12x/1@1",
        "2;C99999999999999999999/1@1",
        "2;C1/1@1,",
        "2;,C1/1@1",
        "2;C1/1@1,,C2/1@1",
        "2;B0@5",
        "2;B-1@5",
        "2;B480",
        "2;B480@",
        "2;B4294967386@5",                           // beyond 32 bits it would be the same as 90 once cut
        "2;P5=4/1@1",
        "2;P5=4:0/1@1",
        "2;P5=4:32/1@1",                             // the held bit is no origin
        "2;P5=4:64/1@1",
        "2;P5=4:16/1@1",                             // minutes after start without its value
        "2;P5=4:2:480@5/1@1",                        // a value without that kind
        "2;P5=4:2",                                  // a put-off without its wait
        "2;X1",
        "2;C1/1@1\n",
        "2;C１/1@1",
    };
    for (const char* garbled : garbage) {
        SCOPED_TRACE(garbled);
        EXPECT_FALSE(ParseRecord(garbled, localMs, 8000, kKernel).has_value());
    }
}

// Two copies of the user's program (two sessions) each read the record before they write it: whatever
// either kept survives, and of one entry in both the longer lasting is kept.
TEST(SchedulerRecord, CopiesMergeTheirRecords) {
    ActionRecord mine;
    mine.cancelled = {{100, Stamp{1000, 50}}, {200, Stamp{5000, 50}}};
    mine.held = {{300, Stamp{600000, 50}, {290, kDailyBit, {}}}};
    ActionRecord theirs;
    theirs.cancelled = {{200, Stamp{9000, 60}}, {400, Stamp{kKeepMs, 60}}};
    theirs.made = {{250, Stamp{kKeepMs, 60}}};
    theirs.madeBoots = {BootSkip{480, {kKernel, 7}}};
    theirs.held = {{300, Stamp{500000, 40}, {290, kDailyBit, {}}}, {310, Stamp{600000, 60}, {300, kOnceBit, {}}}};
    ActionRecord merged = mine;
    EXPECT_TRUE(MergeRecord(merged, theirs));
    EXPECT_EQ(merged.cancelled, (std::vector<KeptMinute>{{100, Stamp{1000, 50}}, {200, Stamp{9000, 60}}, {400, Stamp{kKeepMs, 60}}}));
    EXPECT_EQ(merged.made, theirs.made);
    EXPECT_EQ(merged.madeBoots, theirs.madeBoots);
    ASSERT_EQ(merged.held.size(), 2u);
    EXPECT_EQ(merged.held[0].due, (Stamp{600000, 50})) << "the later due of one put-off";
    EXPECT_FALSE(MergeRecord(merged, theirs)) << "merged twice";
    EXPECT_FALSE(MergeRecord(merged, mine));
}

// What the program reads back at its start (a logoff and logon, a restart of the program or of Windows):
// kept where it still belongs to this time and this start of the system; never more than it says.
TEST(SchedulerRecord, RestoredAtStart) {
    const LocalDateTime now = At(2024, 5, 22, 22, 59, 0);
    const std::int64_t minute = MinuteIndex(At(2024, 5, 22, 23, 0, 0));
    const std::uint64_t switchedOn = 3 * kHour;
    const std::uint64_t tick = switchedOn + 60 * kMinute;
    auto cancelled = [](std::int64_t m) {
        ActionRecord r;
        r.cancelled = {Kept(m)};
        return r;
    };
    auto made = [](std::int64_t m) {
        ActionRecord r;
        r.made = {Kept(m)};
        return r;
    };
    auto boot = [](std::uint64_t at, bool wasMade) {
        ActionRecord r;
        (wasMade ? r.madeBoots : r.cancelledBoots).push_back(BootSkip{61, {kKernel, at}});
        return r;
    };
    auto kernelBefore = [](ActionRecord r) {
        for (BootSkip* b : {r.cancelledBoots.empty() ? nullptr : &r.cancelledBoots[0],
                            r.madeBoots.empty() ? nullptr : &r.madeBoots[0], r.held.empty() ? nullptr : &r.held[0].origin.boot}) {
            if (b) b->start.kernelStartMs = kKernel - 3 * static_cast<std::int64_t>(kHour);
        }
        return r;
    };
    auto held = [](std::int64_t heldMinute, std::int64_t dueMs, Origin origin, std::int64_t cancelledMinute = 0) {
        ActionRecord r;
        if (cancelledMinute) r.cancelled = {Kept(cancelledMinute)};
        r.held = {{heldMinute, Stamp{dueMs, 0}, origin}};
        return r;
    };
    struct Case {
        const char* name;
        ActionRecord record;  // its stamps at tick count 0: read at `tick`, that is an hour and three ago
        ScheduleSet shutdown;
        bool announced;  // the first tick announces the 23:00 request
    };
    const Case cases[] = {
        {"nothing kept", {}, Daily("23:00"), true},
        {"its minute cancelled", cancelled(minute), Daily("23:00"), false},
        {"its minute made: Windows back inside it", made(minute), Daily("23:00"), false},
        {"another minute cancelled", cancelled(minute + 1), Daily("23:00"), true},
        {"a minute cancelled 26 hours away says nothing of this one", cancelled(minute + 26 * 60), Daily("23:00"), true},
        {"a huge minute", cancelled(std::int64_t{1} << 60), Daily("23:00"), true},
        {"a value cancelled in this start", boot(switchedOn + 16, false), Boot(61), false},
        {"a value cancelled in this start, read 16 ms the other way", boot(switchedOn - 16, false), Boot(61), false},
        {"a value made in this start", boot(switchedOn, true), Boot(61), false},
        {"a value cancelled in an earlier start", boot(switchedOn - kHour, false), Boot(61), true},
        {"a value made in an earlier start", boot(switchedOn - kHour, true), Boot(61), true},
        // Switched on at the same tick count, in the kernel before this one (a restart): its word is gone.
        {"a value cancelled in the kernel before", kernelBefore(boot(switchedOn, false)), Boot(61), true},
        {"a value made in the kernel before", kernelBefore(boot(switchedOn, true)), Boot(61), true},
        {"a minutes-after-start put-off of the kernel before",
         kernelBefore(held(minute, tick + kMinute, {minute - 10, kBootBit, {61, {kKernel, switchedOn}}})), Boot(61), true},
        {"another value cancelled", [&] { ActionRecord r = boot(switchedOn, false); r.cancelledBoots[0].bootMinutes = 62; return r; }(),
         Boot(61), true},
        {"a put-off of this minute, held to 23:10", held(minute + 10, tick + 11 * kMinute, {minute - 10, kDailyBit, {}}, minute - 10),
         Daily("22:50"), false},
        {"a put-off whose origin no schedule makes", held(minute, tick + kMinute, {minute - 10, kOnceBit, {}}), Daily("21:00"),
         false},
        {"a put-off a minute and more past its due", held(minute - 2, tick - 61000, {minute - 12, kDailyBit, {}}),
         Daily("22:48"), false},
        {"a minutes-after-start put-off of an earlier start",
         held(minute, tick + kMinute, {minute - 10, kBootBit, {61, {kKernel, switchedOn - kHour}}}), Boot(61), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s = With(c.shutdown, kOff);
        // Boot(61) is reached at 23:00:00.
        const Clocks clocks = Moment(now, 60 * kMinute, switchedOn);
        s.Merge(S, ReadBack(c.record, clocks), clocks);
        const TickDecision d = TickSeen(s, clocks);
        EXPECT_EQ(d.notice.Valid() && d.notice.minute == minute, c.announced);
        EXPECT_FALSE(d.fire);
    }
    // Held to 23:10: made then, after its notice.
    ProgramRun run{With(Daily("22:50"), kOff), Moment(now, 60 * kMinute, switchedOn)};
    run.scheduler.Merge(S, held(minute + 10, tick + 11 * kMinute, {minute - 10, kDailyBit, {}}, minute - 10), run.clocks);
    run.stopAtFirst = true;
    run.Seconds(20 * 60);
    ASSERT_EQ(run.fired.size(), 1u);
    EXPECT_EQ(Hm(run.fired[0].request.minute), 2310);
    EXPECT_EQ(run.NoticeAhead(run.fired[0]), 60);
}

// The next request over both actions, as the icon's tip shows it.
TEST(SchedulerNext, TheNextRequest) {
    struct Case {
        const char* name;
        LocalDateTime now;
        std::uint64_t uptimeMs;
        ScheduleSet shutdown;
        ScheduleSet restart;
        LocalDateTime expected;  // year 0: none within a year and a day
        PowerAction action;
    };
    const LocalDateTime wed = At(2024, 5, 22, 9, 30, 15);  // Wednesday
    const LocalDateTime none = At(0, 1, 1, 0, 0, 0);
    const Case cases[] = {
        {"nothing on", wed, kMinute, kOff, kOff, none, S},
        {"daily later today", wed, kMinute, Daily("23:00"), kOff, At(2024, 5, 22, 23, 0, 0), S},
        {"daily earlier: tomorrow", wed, kMinute, Daily("07:30"), kOff, At(2024, 5, 23, 7, 30, 0), S},
        {"daily in this minute: a minute after its notice", wed, kMinute, Daily("09:30"), kOff,
         At(2024, 5, 22, 9, 31, 0), S},
        {"weekly later this week", wed, kMinute, Weekly("周五", "18:00"), kOff, At(2024, 5, 24, 18, 0, 0), S},
        {"weekly today, past: next week", wed, kMinute, Weekly("周三", "08:00"), kOff, At(2024, 5, 29, 8, 0, 0), S},
        {"weekly across the month end", At(2024, 5, 30, 10, 0, 0), kMinute, kOff, Weekly("周一", "07:00"),
         At(2024, 6, 3, 7, 0, 0), R},
        {"monthly later this month", wed, kMinute, Monthly(25, "08:00"), kOff, At(2024, 5, 25, 8, 0, 0), S},
        {"monthly 31 in a 30-day month: the next month that has it", At(2024, 6, 2, 0, 0, 0), kMinute,
         Monthly(31, "08:00"), kOff, At(2024, 7, 31, 8, 0, 0), S},
        {"monthly 30 in February: March", At(2024, 2, 1, 0, 0, 0), kMinute, Monthly(30, "08:00"), kOff,
         At(2024, 3, 30, 8, 0, 0), S},
        {"monthly 29 in a leap February", At(2024, 2, 1, 0, 0, 0), kMinute, Monthly(29, "08:00"), kOff,
         At(2024, 2, 29, 8, 0, 0), S},
        {"monthly 29 in a common February: March", At(2023, 2, 1, 0, 0, 0), kMinute, Monthly(29, "08:00"), kOff,
         At(2023, 3, 29, 8, 0, 0), S},
        {"monthly across the year end", At(2024, 12, 20, 0, 0, 0), kMinute, kOff, Monthly(5, "08:00"),
         At(2025, 1, 5, 8, 0, 0), R},
        {"one-off on 29 February", At(2024, 1, 1, 0, 0, 0), kMinute, Once("2024-02-29", "12:00"), kOff,
         At(2024, 2, 29, 12, 0, 0), S},
        {"one-off past", wed, kMinute, Once("2024-05-22", "09:29"), kOff, none, S},
        {"one-off a year ahead", wed, kMinute, Once("2025-05-22", "09:30"), kOff, At(2025, 5, 22, 9, 30, 0), S},
        {"one-off a year and a day ahead", wed, kMinute, Once("2025-05-23", "09:30"), kOff, At(2025, 5, 23, 9, 30, 0), S},
        {"one-off beyond the look-ahead", wed, kMinute, Once("2025-05-24", "09:30"), kOff, none, S},
        {"a year and a day over a leap day", At(2024, 2, 1, 0, 0, 0), kMinute, Once("2025-02-02", "00:00"), kOff,
         At(2025, 2, 2, 0, 0, 0), S},
        {"beyond it", At(2024, 2, 1, 0, 0, 0), kMinute, Once("2025-02-02", "00:01"), kOff, none, S},
        {"from 29 February", At(2024, 2, 29, 0, 0, 0), kMinute, Once("2025-03-01", "00:00"), kOff,
         At(2025, 3, 1, 0, 0, 0), S},
        {"beyond it, from 29 February", At(2024, 2, 29, 0, 0, 0), kMinute, Once("2025-03-01", "00:01"), kOff, none, S},
        {"one-off that does not read", wed, kMinute, Once("2024-02-30", "12:00"), kOff, none, S},
        {"minutes after start: its clock time", wed, 60 * kMinute, Boot(480), kOff, At(2024, 5, 22, 16, 30, 0), S},
        {"minutes after start already reached: a minute after its notice", wed, 500 * kMinute, Boot(480), kOff,
         At(2024, 5, 22, 9, 31, 0), S},
        {"the earlier action", wed, kMinute, Daily("23:00"), Daily("22:00"), At(2024, 5, 22, 22, 0, 0), R},
        {"shutdown before restart in one minute", wed, kMinute, Daily("22:00"), Once("2024-05-22", "22:00"),
         At(2024, 5, 22, 22, 0, 0), S},
        {"the earliest of five kinds", wed, kMinute,
         Merge(Merge(Merge(Once("2024-06-01", "00:00"), Daily("23:59")), Weekly("周四", "00:00")), Monthly(23, "00:00")),
         kOff, At(2024, 5, 22, 23, 59, 0), S},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scheduler s = With(c.shutdown, c.restart);
        const Request r = s.Next(Moment(c.now, c.uptimeMs));
        if (c.expected.year == 0) {
            EXPECT_FALSE(r.Valid());
            continue;
        }
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(r.atMinute, MinuteIndex(c.expected));
        EXPECT_EQ(r.action, c.action);
    }
}

TEST(SchedulerNext, CancelledHeldAndAnnouncedRequests) {
    const Clocks before = Moment(At(2024, 5, 22, 22, 59, 30), kMinute);
    Scheduler s = With(Merge(Daily("23:00"), Weekly("周四", "23:00")), kOff);
    ASSERT_TRUE(s.Cancel(TickSeen(s, before).notice, before));
    // The weekly request of tomorrow is the same minute as the daily one, so the two make one request.
    Request next = s.Next(before);
    EXPECT_EQ(next.minute, MinuteIndex(At(2024, 5, 23, 23, 0, 0)));
    EXPECT_EQ(next.kinds, kDailyBit | kWeeklyBit);
    Scheduler p = With(Daily("23:00"), Daily("23:05"));
    ASSERT_TRUE(p.PutOff(TickSeen(p, before).notice, before));
    next = p.Next(before);
    EXPECT_EQ(next.action, R);
    EXPECT_EQ(Hm(next.minute), 2305);
    next = p.Next(Moment(At(2024, 5, 22, 23, 6, 0), kMinute + 6 * kMinute + 30000));
    EXPECT_EQ(next.action, S);
    EXPECT_EQ(Hm(next.minute), 2310);
    EXPECT_EQ(next.kinds, kHeldBit);
    // An earlier request saved while one is announced waits for it: the announced one is made first.
    Scheduler a = With(Daily("23:00"), kOff);
    ASSERT_TRUE(TickSeen(a, before).notice.Valid());
    Set(a, Daily("23:00"), Boot(2));
    next = a.Next(Moment(At(2024, 5, 22, 22, 59, 31), 2 * kMinute));
    EXPECT_EQ(next.action, S);
    EXPECT_EQ(Hm(next.atMinute), 2300);
}

// Over stretches of time, the request the look-ahead names stays the one it names until the tick makes
// it, at the moment it named, and the tick makes nothing it did not name; schedules of every kind, in
// hand-written forms too, across day, month, year and leap-day ends, with minutes-after-start values
// reached in mid-minute.
TEST(SchedulerNext, AgreesWithTheTick) {
    struct Stretch {
        const char* name;
        LocalDateTime from;
        int minutes;
    };
    const Stretch stretches[] = {
        {"a leap February's end", At(2024, 2, 27, 22, 0, 0), 3 * 1440},
        {"a common February's end", At(2023, 2, 27, 22, 0, 0), 3 * 1440},
        {"the year's end", At(2024, 12, 30, 22, 0, 0), 3 * 1440},
        {"a 30-day month's end", At(2024, 4, 29, 22, 0, 0), 3 * 1440},
    };
    const std::pair<ScheduleSet, ScheduleSet> sets[] = {
        {Merge(Daily("23:59"), Monthly(1, "00:00")), Merge(Weekly("周四", "00:00"), Monthly(31, "23:30"))},
        {Merge(Once("2024-02-29", "12:00"), Monthly(29, "06:05")), Merge(Daily("0:0"), Monthly(30, "9:5 PM"))},
        {Merge(Once("2025-01-01", "00:00"), Weekly("周三下午", "13:00:59")), Merge(Daily("12:00"), Boot(2000))},
        {Merge(Daily("06:00"), Boot(1500)), Merge(Once("2023-03-01", "00:01"), Monthly(28, "23:59"))},
        {Monthly(30, "12:00"), Monthly(31, "12:00")},
    };
    auto when = [](const LocalDateTime& t) {
        return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
               std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
    };
    for (const Stretch& st : stretches) {
        for (const auto& pair : sets) {
            SCOPED_TRACE(st.name);
            ProgramRun run{With(pair.first, pair.second), Moment(st.from, 1000 * kMinute + 17000)};
            Request foretold = run.scheduler.Next(run.clocks);
            for (int second = 1; second <= st.minutes * 60; ++second) {
                run.Pass(1000);
                // Only the seconds around a minute's start and around a value being reached can differ;
                // while a countdown runs, a tick comes every second, as it does in the program.
                const LocalDateTime& now = run.clocks.now;
                const bool between = now.second > 1 && now.second < 59 && run.clocks.running->ms % kMinute >= 2000;
                if (between && !run.scheduler.Announced().Valid()) continue;
                if (!between) {
                    const Request next = run.scheduler.Next(run.clocks);
                    ASSERT_EQ(next.Valid(), foretold.Valid()) << when(run.clocks.now);
                    if (next.Valid()) {
                        ASSERT_TRUE(next.SameAs(foretold) && next.atMinute == foretold.atMinute)
                            << "at " << when(run.clocks.now) << " the next request moved to "
                            << when(MinuteStart(next.atMinute));
                    }
                }
                const TickDecision d = run.Tick();
                if (d.fire) {
                    ASSERT_TRUE(d.fire->SameAs(foretold)) << when(run.clocks.now);
                    ASSERT_EQ(MinuteIndex(run.clocks.now), foretold.atMinute) << when(run.clocks.now);
                    ASSERT_EQ(run.NoticeAhead(run.fired.back()), 60) << when(run.clocks.now);
                    // The program would end here. It goes on as if Windows had refused, so that every
                    // later minute, and a second action in this one, are checked too.
                    foretold = run.scheduler.Next(run.clocks);
                }
            }
        }
    }
}

// While nothing shows the clock, a tick at the first moment of every minute, sooner where a
// minutes-after-start request is to be announced, and every second of a countdown; from the clock each
// time.
TEST(SchedulerWake, WakeDelays) {
    constexpr std::uint64_t kNone = ~std::uint64_t{0};
    struct Case {
        const char* name;
        LocalDateTime now;
        int millisecond;
        ScheduleSet shutdown;
        std::uint64_t uptimeMs;
        std::int64_t delayMs;
        std::uint64_t announcedMsAgo = kNone;
    };
    const Case cases[] = {
        {"second 0", At(2024, 5, 22, 9, 7, 0), 0, kOff, kMinute, 60050},
        {"second 0, a little in", At(2024, 5, 22, 9, 7, 0), 30, kOff, kMinute, 60020},
        {"second 59", At(2024, 5, 22, 9, 7, 59), 0, kOff, kMinute, 1050},
        {"the last millisecond", At(2024, 5, 22, 9, 7, 59), 999, kOff, kMinute, 51},
        // The clock went back a second at the minute: the wake came at what now reads 59.5 s.
        {"a minute of 61 seconds", At(2024, 5, 22, 9, 7, 59), 500, kOff, kMinute, 550},
        {"a leap second", At(2024, 12, 31, 23, 59, 60), 0, kOff, kMinute, 1050},
        {"clock stepped an hour ahead", At(2024, 5, 22, 10, 7, 31), 0, kOff, kMinute, 29050},
        {"clock stepped minutes back", At(2024, 5, 22, 9, 2, 12), 250, kOff, kMinute, 47800},
        {"before midnight", At(2024, 5, 22, 23, 59, 45), 0, kOff, kMinute, 15050},
        {"a minutes-after-start notice before the minute ends", At(2024, 5, 22, 9, 7, 10), 0, Boot(30),
         29 * kMinute - 20000, 20050},
        {"its notice after the minute ends", At(2024, 5, 22, 9, 7, 10), 0, Boot(30), 29 * kMinute - 55000, 50050},
        {"announced: every second of its countdown", At(2024, 5, 22, 9, 7, 10), 0, Boot(30), 30 * kMinute - 20000,
         1000, 0},
        {"announced, made within the second", At(2024, 5, 22, 9, 7, 10), 0, Boot(30), 30 * kMinute + 59700, 350,
         59700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s = With(c.shutdown, kOff);
        Clocks clocks = Moment(c.now, c.uptimeMs);
        clocks.millisecond = c.millisecond;
        if (c.announcedMsAgo != kNone) {
            Clocks announcedAt = clocks;
            announcedAt.tickMs -= c.announcedMsAgo;
            announcedAt.awakeMs = announcedAt.tickMs;
            ASSERT_TRUE(TickSeen(s, announcedAt).notice.Valid());
        }
        EXPECT_EQ(s.WakeDelayMs(clocks), c.delayMs);
    }
}

TEST(SchedulerTexts, NoticeCountdownAndTip) {
    Request shutdown;
    shutdown.action = S;
    shutdown.minute = MinuteIndex(At(2024, 12, 24, 23, 0, 0));
    shutdown.atMinute = shutdown.minute;
    shutdown.kinds = kDailyBit;
    Request restart = shutdown;
    restart.action = R;
    restart.minute = MinuteIndex(At(2024, 12, 24, 7, 5, 0));
    restart.atMinute = restart.minute;
    Request late = shutdown;
    late.atMinute = shutdown.minute + 1;
    EXPECT_EQ(NoticeText(shutdown), "将于 23:00 关机。点击此处可取消本次。");
    EXPECT_EQ(NoticeText(restart), "将于 07:05 重启。点击此处可取消本次。");
    EXPECT_EQ(NoticeText(late), "将于 23:01 关机。点击此处可取消本次。") << "announced late: made a minute later";
    Request locked = shutdown;
    locked.cancellable = false;
    EXPECT_EQ(NoticeText(locked), "将于 23:00 关机。此定时由管理员设置，不能取消。");
    EXPECT_EQ(CountdownHeadline(restart), "将于 07:05 重启");
    EXPECT_EQ(CountdownHint(locked), "此定时由管理员设置，不能取消。");
    EXPECT_EQ(PutOffChoiceText(), "推迟 10 分钟");
    EXPECT_EQ(GoAheadChoiceText(restart), "照常重启");
    const std::pair<std::int64_t, const char*> left[] = {
        {60000, "还有 60 秒"}, {59001, "还有 60 秒"}, {59000, "还有 59 秒"},      {1, "还有 1 秒"},
        {0, "还有 0 秒"},      {-500, "还有 0 秒"},   {60001, "还有 1 分 01 秒"}, {125000, "还有 2 分 05 秒"},
    };
    for (const auto& [ms, text] : left) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(TimeLeftText(ms), text);
    }

    struct TipCase {
        const char* name;
        LocalDateTime now;
        Request next;
        const char* line;
    };
    Request nextYearEnd;
    nextYearEnd.action = S;
    nextYearEnd.kinds = kHeldBit;
    nextYearEnd.minute = nextYearEnd.atMinute = MinuteIndex(At(2026, 1, 1, 0, 10, 0));
    const TipCase tips[] = {
        {"today", At(2024, 12, 24, 6, 0, 0), restart, "下次重启：今天 07:05"},
        {"tomorrow", At(2024, 12, 23, 8, 0, 0), shutdown, "下次关机：明天 23:00"},
        {"later this year", At(2024, 12, 12, 8, 0, 0), shutdown, "下次关机：12月24日 周二 23:00"},
        {"tomorrow across the year end", At(2025, 12, 31, 8, 0, 0), nextYearEnd, "下次关机：明天 00:10"},
        {"next year", At(2023, 12, 24, 8, 0, 0), shutdown, "下次关机：2024年12月24日 周二 23:00"},
        {"none", At(2024, 12, 24, 8, 0, 0), Request{}, "没有定时"},
    };
    for (const TipCase& c : tips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextRequestText(c.next, c.now), c.line);
        EXPECT_EQ(TipText(c.next, c.now), std::string("松汐定时关机\n") + c.line);
    }
    EXPECT_EQ(TipText(restart, At(2024, 12, 24, 6, 0, 0), UnfinishedText(S, false)),
              "松汐定时关机\n关机未完成：被其他程序或用户取消\n下次重启：今天 07:05");
    EXPECT_EQ(UnfinishedText(R, true), "重启未完成：Windows 没有接受请求");
}

Scheduler WithThree(const ScheduleSet& shutdown, const ScheduleSet& restart, const ScheduleSet& sleep) {
    Scheduler s;
    s.SetSchedules({ActionSchedules{shutdown}, ActionSchedules{restart}, ActionSchedules{sleep}});
    return s;
}

ScheduleSet Hibernating(ScheduleSet set) {
    set.Hibernate = true;
    return set;
}

// Actions due in one minute: shutdown first, then restart, then sleep, each announced a whole minute
// before it is made. Here every request goes on unfinished, so the next one comes, however long after
// its minute that is.
TEST(SchedulerSleep, OrderOfThreeActionsInOneMinute) {
    struct Case {
        const char* name;
        ScheduleSet shutdown, restart, sleep;
        std::vector<PowerAction> order;
    };
    const Case cases[] = {
        {"all three", Daily("23:00"), Daily("23:00"), Daily("23:00"), {S, R, Z}},
        {"restart and sleep", kOff, Daily("23:00"), Daily("23:00"), {R, Z}},
        {"shutdown and sleep, other kinds", Weekly("周三", "23:00"), kOff, Once("2024-05-22", "23:00"), {S, Z}},
        {"sleep a minute earlier", Daily("23:01"), kOff, Daily("23:00"), {Z, S}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{WithThree(c.shutdown, c.restart, c.sleep), Moment(At(2024, 5, 22, 22, 59, 0), kHour)};
        run.Tick();
        run.Seconds(5 * 60);
        ASSERT_EQ(run.fired.size(), c.order.size());
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(run.fired[i].request.action, c.order[i]) << i;
            EXPECT_GE(run.NoticeAhead(run.fired[i]), 60) << i;
        }
    }
}

// Shutdown, restart and sleep at 23:00, the program started at 23:00:50: the shutdown is announced at
// once. However it leaves the stage unmade, inside its minute or after it, the next action of that
// minute is announced at the next tick and made a whole minute later; a wake lets the minute go.
TEST(SchedulerSameMinute, TheNextActionHasItsTurnAfterTheMinute) {
    enum class End { Cancel, PutOff, Failed, NotRecorded, WithdrawnBySave, CancelThenWake };
    struct Case {
        const char* name;
        int afterSeconds;  // from the shutdown's notice to its end (a made one ends a minute after)
        End end;
        bool restartLocked;
        std::vector<PowerAction> madeAtTheMinute;  // the requests of 23:00 made, in order
    };
    const Case cases[] = {
        {"cancelled inside the minute", 5, End::Cancel, false, {R}},
        {"cancelled after the minute turned", 20, End::Cancel, false, {R}},
        {"put off after the minute turned", 20, End::PutOff, false, {R}},
        {"Windows did not take it", 60, End::Failed, false, {S, R}},
        {"its minute could not be recorded", 60, End::NotRecorded, false, {R}},
        {"the shutdown's schedule saved away", 20, End::WithdrawnBySave, false, {R}},
        {"a locked restart after a late cancel", 20, End::Cancel, true, {R}},
        {"a wake after the cancel", 20, End::CancelThenWake, false, {}},
    };
    const std::int64_t minute = MinuteIndex(At(2024, 5, 22, 23, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s;
        s.SetSchedules({ActionSchedules{Daily("23:00")},
                        ActionSchedules{Daily("23:00"), c.restartLocked ? KindBit(ScheduleKind::Daily) : 0u},
                        ActionSchedules{Daily("23:00")}});
        ProgramRun run{s, Moment(At(2024, 5, 22, 23, 0, 50), kHour)};
        run.refuseAtOnce = false;
        const Request shutdown = run.Tick().notice;
        ASSERT_EQ(shutdown.action, S);
        if (c.end == End::NotRecorded) {
            // As the window runs it: the made minute does not reach the record.
            run.Seconds(c.afterSeconds - 1);
            run.Pass(1000);
            const TickDecision d = run.scheduler.Tick(run.clocks);
            ASSERT_TRUE(d.record.has_value());
            run.scheduler.Ended(RequestOutcome::NotRecorded, run.clocks);
        } else {
            run.Seconds(c.afterSeconds);
        }
        switch (c.end) {
            case End::Cancel:
            case End::CancelThenWake: ASSERT_TRUE(run.scheduler.Cancel(shutdown, run.clocks)); break;
            case End::PutOff: ASSERT_TRUE(run.scheduler.PutOff(shutdown, run.clocks)); break;
            case End::Failed:
                ASSERT_EQ(run.fired.size(), 1u);
                run.scheduler.Ended(RequestOutcome::Failed, run.clocks);
                break;
            case End::NotRecorded: break;
            case End::WithdrawnBySave:
                run.scheduler.SetSchedules({ActionSchedules{kOff}, ActionSchedules{Daily("23:00")},
                                            ActionSchedules{Daily("23:00")}});
                break;
        }
        if (c.end == End::CancelThenWake) {
            run.Sleep(kHour);
            run.scheduler.Woke();
        }
        const std::int64_t endedAt = SecondOf(run.clocks.now);
        run.Seconds(1);
        if (!c.madeAtTheMinute.empty() && c.madeAtTheMinute.back() == R) {
            ASSERT_FALSE(run.notices.empty());
            EXPECT_EQ(run.notices.back().request.action, R) << "the restart is announced at the next tick";
            EXPECT_LE(run.notices.back().second - endedAt, 1);
        }
        // The restart is made and its session's end refused: the sleep of the same minute comes next.
        run.refuseAtOnce = true;
        run.Seconds(5 * 60);
        std::vector<PowerAction> made;
        for (const auto& f : run.fired) {
            if (f.request.minute != minute) continue;
            made.push_back(f.request.action);
            EXPECT_GE(run.NoticeAhead(f), 60);
        }
        std::vector<PowerAction> expected = c.madeAtTheMinute;
        if (!expected.empty()) expected.push_back(Z);
        EXPECT_EQ(made, expected);
        EXPECT_EQ(run.FiredIn(R, minute), expected.empty() ? 0 : 1) << "made once";
    }
}

// A restart put off to 23:00 and a daily shutdown at 23:00: the shutdown goes first; its made minute
// cannot be written for a minute and a half, so it ends unasked at 23:01:30. The put-off was kept
// meanwhile, and is announced then, with a whole minute of its own.
TEST(SchedulerSameMinute, APutOffDueInTheMinuteKeepsItsTurn) {
    ProgramRun run{WithThree(Daily("23:00"), Daily("22:50"), kOff), Moment(At(2024, 5, 22, 22, 49, 0), kHour)};
    const Request restart = run.Tick().notice;
    ASSERT_EQ(restart.action, R);
    ASSERT_TRUE(run.scheduler.PutOff(restart, run.clocks));
    run.Seconds(10 * 60);
    ASSERT_EQ(run.notices.back().request.action, S);
    run.Seconds(59);
    // 23:00:00: made, and on its way to the record, which does not take it.
    run.Pass(1000);
    ASSERT_TRUE(run.scheduler.Tick(run.clocks).record.has_value());
    for (int i = 0; i < 90; ++i) {
        run.Pass(1000);
        run.scheduler.Tick(run.clocks);
    }
    run.scheduler.Ended(RequestOutcome::NotRecorded, run.clocks);
    const std::int64_t endedAt = SecondOf(run.clocks.now);
    run.Seconds(1);
    EXPECT_EQ(run.notices.back().request.action, R) << "the put-off restart is announced at the next tick";
    run.Seconds(2 * 60);
    ASSERT_EQ(run.fired.size(), 1u);
    EXPECT_EQ(run.fired[0].request.action, R);
    EXPECT_GE(run.fired[0].second - endedAt, 60);
    EXPECT_GE(run.NoticeAhead(run.fired[0]), 60);
}

// A program whose daily sleep at 23:00 has just been made: announced at 22:59, asked for, its call not
// back yet.
ProgramRun SleepMade(const ScheduleSet& sleep) {
    ProgramRun run{WithThree(kOff, kOff, sleep), Moment(At(2024, 5, 22, 22, 59, 0), kHour)};
    run.refuseAtOnce = false;
    run.Tick();
    run.Seconds(60);
    EXPECT_EQ(run.fired.size(), 1u);
    return run;
}

// A sleep ends no session: once Windows' call comes back the program goes on, and the minute it was
// made in is neither announced nor made again, also after the wake; the next day's comes as always.
TEST(SchedulerSleep, TheProgramGoesOnAfterTheWake) {
    ProgramRun run = SleepMade(Daily("23:00"));
    run.Seconds(1);
    ASSERT_EQ(run.fired.size(), 1u);
    EXPECT_EQ(run.fired[0].request.action, Z);
    EXPECT_FALSE(run.fired[0].request.hibernate);
    EXPECT_EQ(run.scheduler.State(), RequestState::Requested);
    // The computer sleeps in the call for two hours: no tick counts toward the wait, the awake count
    // stands, and the wake comes before the call returns.
    run.Sleep(2 * kHour);
    run.scheduler.Woke();
    run.Tick();
    EXPECT_EQ(run.scheduler.State(), RequestState::Requested) << "the time asleep is no wait";
    run.scheduler.Slept();
    EXPECT_EQ(run.scheduler.State(), RequestState::Quiet);
    EXPECT_FALSE(run.scheduler.UnfinishedNow(run.clocks));
    const std::size_t notices = run.notices.size();
    run.Seconds(30);
    EXPECT_EQ(run.notices.size(), notices);
    EXPECT_EQ(run.fired.size(), 1u);

    // Woken inside the minute it was made in: that minute stays made, here and in a copy started again.
    ProgramRun inside = SleepMade(Daily("23:00"));
    inside.Seconds(1);
    ASSERT_EQ(inside.fired.size(), 1u);
    inside.Sleep(20000);
    inside.scheduler.Woke();
    inside.scheduler.Slept();
    inside.Seconds(20);
    EXPECT_EQ(inside.notices.size(), 1u);
    EXPECT_EQ(inside.fired.size(), 1u);
    Scheduler again = WithThree(kOff, kOff, Daily("23:00"));
    again.Merge(Z, ReadBack(inside.scheduler.Record(Z), inside.clocks), inside.clocks);
    EXPECT_FALSE(TickSeen(again, inside.clocks).notice.Valid()) << "a copy started in the minute";
    EXPECT_EQ(Hm(again.Next(inside.clocks).minute), 2300);
    EXPECT_EQ(again.Next(inside.clocks).minute, MinuteIndex(At(2024, 5, 23, 23, 0, 0)));

    // The next day's is announced and made.
    run.clocks.now = At(2024, 5, 23, 22, 59, 0);
    run.Tick();
    run.Seconds(61);
    EXPECT_EQ(run.FiredIn(Z, MinuteIndex(At(2024, 5, 23, 23, 0, 0))), 1);
}

// A sleep that failed or never came back: said for an hour, as 睡眠 or 休眠, and never made again.
TEST(SchedulerSleep, FailedOrStuck) {
    ProgramRun failed = SleepMade(Hibernating(Daily("23:00")));
    failed.Seconds(1);
    ASSERT_EQ(failed.fired.size(), 1u);
    EXPECT_TRUE(failed.fired[0].request.hibernate);
    failed.scheduler.Ended(RequestOutcome::Failed, failed.clocks);
    const std::optional<Unfinished> u = failed.scheduler.UnfinishedNow(failed.clocks);
    ASSERT_TRUE(u);
    EXPECT_EQ(UnfinishedText(u->action, u->notTaken, u->hibernate), "休眠未完成：Windows 没有接受请求");
    failed.scheduler.Slept();  // a late word of a done call changes nothing now
    EXPECT_TRUE(failed.scheduler.UnfinishedNow(failed.clocks));
    failed.Seconds(60);
    EXPECT_EQ(failed.fired.size(), 1u);

    // The call never returns: a minute awake, then the program goes on.
    ProgramRun stuck = SleepMade(Daily("23:00"));
    ASSERT_EQ(stuck.fired.size(), 1u);
    stuck.Seconds(59);
    EXPECT_EQ(stuck.scheduler.State(), RequestState::Requested);
    stuck.Seconds(2);
    EXPECT_EQ(stuck.scheduler.State(), RequestState::Quiet);
    ASSERT_TRUE(stuck.scheduler.UnfinishedNow(stuck.clocks));
    EXPECT_EQ(stuck.scheduler.UnfinishedNow(stuck.clocks)->action, Z);
}

// The texts name the sleep as the user set it: 睡眠 or 休眠; the tip names the first of three actions.
TEST(SchedulerSleep, TextsAndTip) {
    const Clocks c = Moment(At(2024, 12, 24, 22, 0, 0), kHour);
    struct Case {
        const char* name;
        ScheduleSet shutdown, restart, sleep;
        const char* tip;
        const char* headline;
        const char* goAhead;
    };
    const Case cases[] = {
        {"sleep", kOff, kOff, Daily("23:30"), "下次睡眠：今天 23:30", "将于 23:30 睡眠", "照常睡眠"},
        {"hibernate", kOff, kOff, Hibernating(Daily("23:30")), "下次休眠：今天 23:30", "将于 23:30 休眠", "照常休眠"},
        {"sleep before the others", Daily("23:45"), Daily("23:40"), Daily("23:30"), "下次睡眠：今天 23:30",
         "将于 23:30 睡眠", "照常睡眠"},
        {"restart before sleep", Daily("23:45"), Daily("23:20"), Daily("23:30"), "下次重启：今天 23:20",
         "将于 23:20 重启", "照常重启"},
        {"one minute: shutdown first", Daily("23:30"), Daily("23:30"), Daily("23:30"), "下次关机：今天 23:30",
         "将于 23:30 关机", "照常关机"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Scheduler s = WithThree(k.shutdown, k.restart, k.sleep);
        const Request next = s.Next(c);
        EXPECT_EQ(NextRequestText(next, c.now), k.tip);
        EXPECT_EQ(CountdownHeadline(next), k.headline);
        EXPECT_EQ(GoAheadChoiceText(next), k.goAhead);
    }
}

// A sleep's cancel and put-off are kept in its own record and read back by another copy.
TEST(SchedulerSleep, RecordOfItsOwn) {
    ProgramRun run{WithThree(Daily("23:00"), kOff, Daily("23:00")), Moment(At(2024, 5, 22, 22, 59, 0), kHour)};
    const TickDecision shutdown = run.Tick();
    ASSERT_EQ(shutdown.notice.action, S);
    ASSERT_TRUE(run.scheduler.Cancel(shutdown.notice, run.clocks));
    const TickDecision sleep = run.Tick();
    ASSERT_EQ(sleep.notice.action, Z) << "the sleep of the same minute is announced next";
    ASSERT_TRUE(run.scheduler.PutOff(sleep.notice, run.clocks));
    EXPECT_FALSE(RecordText(run.scheduler.Record(Z), kKernel).empty());
    EXPECT_TRUE(run.scheduler.Record(R).Empty());
    Scheduler other = WithThree(Daily("23:00"), kOff, Daily("23:00"));
    for (PowerAction a : kPowerActionsInOrder) other.Merge(a, ReadBack(run.scheduler.Record(a), run.clocks), run.clocks);
    const Request next = other.Next(run.clocks);
    EXPECT_EQ(next.action, Z);
    EXPECT_EQ(next.kinds, kHeldBit);
    EXPECT_EQ(Hm(next.minute), 2310);
}

}  // namespace
}  // namespace ts
