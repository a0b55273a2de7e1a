#include "schedule/scheduler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "schedule/notice.h"
#include "tests/unit/schedule_fixtures.h"

namespace ts {
namespace {

using namespace fixtures;

constexpr std::uint64_t kMinute = 60000;

LocalDateTime At(int year, int month, int day, int hour, int minute, int second) {
    return LocalDateTime{year, month, day, hour, minute, second};
}

LocalDateTime Later(const LocalDateTime& t, std::int64_t seconds) {
    const std::int64_t s = MinuteIndex(t) * 60 + t.second + seconds;
    LocalDateTime r = MinuteStart(s / 60);
    r.second = static_cast<int>(s % 60);
    return r;
}

void NextSecond(LocalDateTime& t) {
    if (++t.second == 60) t = MinuteStart(MinuteIndex(t) + 1);
}

std::int64_t Hm(const Request& r) {
    const LocalDateTime t = MinuteStart(r.minute);
    return t.hour * 100 + t.minute;
}

RunningTime Up(std::uint64_t ms, std::uint64_t switchedOnTickMs = 0) { return RunningTime{ms, switchedOnTickMs}; }

// The test number a request would have had in the ten tests: 1-5 shutdown (one-off .. after start),
// 6-10 restart; the first kind behind it; 0 for none or a put-off one alone.
int TestOf(const Request& r) {
    if (!r.Valid()) return 0;
    for (int k = 0; k < kScheduleKinds; ++k) {
        if (r.kinds & (1u << k)) return k + 1 + (r.action == PowerAction::Restart ? 5 : 0);
    }
    return 0;
}

Scheduler With(const ScheduleSet& shutdown, const ScheduleSet& restart, unsigned lockedShutdown = 0,
               unsigned lockedRestart = 0) {
    Scheduler s;
    s.SetSchedules({shutdown, lockedShutdown}, {restart, lockedRestart});
    return s;
}

// The program's life over seconds: ticks at each whole second, the wall clock and the running time
// going on together unless a row steps one of them.
struct ProgramRun {
    ProgramRun(const Scheduler& s, const LocalDateTime& start, const RunningTime& up)
        : scheduler(s), now(start), running(up) {}

    Scheduler scheduler;
    LocalDateTime now;
    RunningTime running;
    std::vector<std::pair<PowerAction, std::int64_t>> fired;    // action, minute
    std::vector<Request> notices;

    TickDecision Tick() {
        const TickDecision d = scheduler.Tick(now, running);
        if (d.fire) fired.emplace_back(*d.fire, MinuteIndex(now));
        if (d.notice.Valid()) notices.push_back(d.notice);
        return d;
    }
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            NextSecond(now);
            running.ms += 1000;
            Tick();
        }
    }
    int FiredIn(PowerAction a, const LocalDateTime& minute) const {
        int n = 0;
        for (const auto& f : fired) n += f.first == a && f.second == MinuteIndex(minute);
        return n;
    }
    int NoticesOf(PowerAction a, const LocalDateTime& minute) const {
        int n = 0;
        for (const Request& r : notices) n += r.action == a && r.minute == MinuteIndex(minute);
        return n;
    }
};

// The program quit and started again: a new scheduler with the same schedules, knowing only what the
// registry remembered (put-off requests and notices shown are gone).
void StartAgain(ProgramRun& run, const ScheduleSet& shutdown, const ScheduleSet& restart) {
    Scheduler fresh = With(shutdown, restart);
    for (PowerAction a : {PowerAction::Shutdown, PowerAction::Restart}) {
        const std::optional<BootSkip>& boot = run.scheduler.SkippedBoot(a);
        fresh.RestoreSkips(a, ParseSkippedMinutes(SkippedMinutesText(run.scheduler.SkippedMinutes(a))),
                           boot ? ParseBootSkip(BootSkipText(*boot)) : std::nullopt);
    }
    run.scheduler = fresh;
}

// The request that a tick announces: the next request within the next 60 seconds, shutdown before
// restart in one second.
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
        {"start value in 20 s, within this minute", noonHalf, 30 * kMinute - 20000, kOff, Boot(30), 10, 12, 0},
        {"start value in 29.5 s, the next minute", noonHalf, 30 * kMinute - 29500, Boot(30), kOff, 5, 12, 1},
        {"start value 0 is off", noonHalf, 0, Boot(0), kOff, 0, 0, 0},
        {"negative start value is off", noonHalf, 0, Boot(-5), kOff, 0, 0, 0},
        // A 32-bit millisecond count would have started again at 0 here.
        {"start value beyond 49.7 days", noonHalf, 71584ull * kMinute - 30000, Boot(71584), kOff, 5, 12, 1},

        {"both at the minute: shutdown", wed0906, up, Daily("09:07"), Daily("09:07"), 2, 9, 7},
        {"restart one-off against shutdown monthly", wed0906, up, Monthly(22, "09:07"),
         Once("2024-05-22", "09:07"), 4, 9, 7},
        {"restart due 10 s before the minute comes first", wed0906, 30 * kMinute - 10000, Daily("09:07"), Boot(30),
         10, 9, 6},
        {"restart due with the minute: shutdown", wed0906, 30 * kMinute - 30000, Daily("09:07"), Boot(30), 2, 9, 7},
        {"shutdown after start before a restart at the minute", wed0906, 30 * kMinute - 30000, Boot(30),
         Daily("09:07"), 5, 9, 7},
        {"restart at the minute before a later shutdown after start", wed0906, 30 * kMinute - 45000, Boot(30),
         Daily("09:07"), 7, 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s = With(c.shutdown, c.restart);
        const TickDecision d = s.Tick(c.now, Up(c.uptimeMs));
        EXPECT_FALSE(d.fire);
        EXPECT_EQ(TestOf(d.notice), c.test);
        if (c.test == 0) continue;
        EXPECT_EQ(Hm(d.notice), c.hour * 100 + c.minute);
        EXPECT_EQ(d.notice.action, c.test <= 5 ? PowerAction::Shutdown : PowerAction::Restart);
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
        {"daily", Daily("23:00"), kOff, kMinute, PowerAction::Shutdown},
        {"weekly restart", kOff, Weekly("周三", "23:00"), kMinute, PowerAction::Restart},
        {"minutes after start", Boot(31), kOff, 30 * kMinute, PowerAction::Shutdown},
        {"one-off and daily in one minute", Merge(Once("2024-05-22", "23:00"), Daily("23:00")), kOff, kMinute,
         PowerAction::Shutdown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s = With(c.shutdown, c.restart);
        LocalDateTime now = At(2024, 5, 22, 22, 59, 0);
        std::uint64_t uptime = c.uptimeAtStart;
        int seen = 0;
        for (int second = 0; second < 60; ++second) {
            for (int repeat = 0; repeat < (second % 7 == 0 ? 2 : 1); ++repeat) {
                const TickDecision d = s.Tick(now, Up(uptime));
                ASSERT_FALSE(d.fire) << "at second " << second;
                if (d.notice.Valid()) {
                    EXPECT_EQ(second, 0) << "announced late";
                    EXPECT_EQ(d.notice.action, c.action);
                    EXPECT_EQ(Hm(d.notice), 2300);
                    ++seen;
                }
            }
            now = Later(now, 1);
            uptime += 1000;
        }
        EXPECT_EQ(seen, 1);
        const TickDecision atMinute = s.Tick(now, Up(uptime));
        ASSERT_TRUE(atMinute.fire);
        EXPECT_EQ(*atMinute.fire, c.action);
        EXPECT_FALSE(atMinute.notice.Valid());
    }
}

TEST(SchedulerNotice, FirstTickThatHoldsFiresWithoutNotice) {
    Scheduler s = With(Daily("23:00"), Once("2024-05-22", "23:01"));
    const TickDecision d = s.Tick(At(2024, 5, 22, 23, 0, 40), Up(kMinute));
    ASSERT_TRUE(d.fire);
    EXPECT_EQ(*d.fire, PowerAction::Shutdown);
    EXPECT_EQ(Info(*d.fire).shutDownMode, 8u);
    EXPECT_FALSE(d.notice.Valid());
    EXPECT_FALSE(s.Announced().Valid());
}

TEST(SchedulerNotice, StartedInTheLastSecondTheMinuteStays) {
    Scheduler s = With(Daily("23:00"), kOff);
    TickDecision d = s.Tick(At(2024, 5, 22, 22, 59, 59), Up(kMinute));
    EXPECT_EQ(Hm(d.notice), 2300);
    d = s.Tick(At(2024, 5, 22, 23, 0, 0), Up(kMinute + 1000));
    EXPECT_TRUE(d.fire);
}

// A cancelled request: nothing in its minute, and each schedule's next occurrence is announced and
// fires as always.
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
        {"one-off", Once("2024-05-22", "23:00"), kOff, At(2024, 5, 22, 22, 59, 10), At(0, 1, 1, 0, 0, 0),
         PowerAction::Shutdown},
        {"daily", Daily("23:00"), kOff, At(2024, 5, 22, 22, 59, 10), At(2024, 5, 23, 22, 59, 10), PowerAction::Shutdown},
        {"weekly", kOff, Weekly("周三", "23:00"), At(2024, 5, 22, 22, 59, 10), At(2024, 5, 29, 22, 59, 10),
         PowerAction::Restart},
        {"monthly", Monthly(22, "23:00"), kOff, At(2024, 5, 22, 22, 59, 10), At(2024, 6, 22, 22, 59, 10),
         PowerAction::Shutdown},
        {"monthly at the year end", kOff, Monthly(31, "00:00"), At(2024, 12, 30, 23, 59, 10),
         At(2025, 1, 30, 23, 59, 10), PowerAction::Restart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(c.shutdown, c.restart), c.before, Up(kMinute)};
        const TickDecision noticed = run.Tick();
        ASSERT_TRUE(noticed.notice.Valid());
        EXPECT_TRUE(run.scheduler.MayAsk(noticed.notice, c.before));
        run.scheduler.Skip(noticed.notice, run.running);
        run.Seconds(120);
        EXPECT_TRUE(run.fired.empty());
        EXPECT_EQ(run.notices.size(), 1u);
        if (c.nextBefore.year == 0) continue;
        run.now = c.nextBefore;
        const TickDecision next = run.Tick();
        EXPECT_EQ(next.notice.action, c.action);
        run.Seconds(50);
        EXPECT_EQ(run.FiredIn(c.action, Later(c.nextBefore, 50)), 1);
    }
}

// What 是 cancels is the request the notice named: one action at one minute, however many schedules
// make it, and whatever happens to the program or the clock before that minute ends.
TEST(SchedulerCancel, TheWholeRequestWhateverMakesIt) {
    const LocalDateTime before = At(2024, 5, 22, 22, 59, 10);  // a Wednesday, 22 May
    const LocalDateTime minute = At(2024, 5, 22, 23, 0, 0);
    struct Case {
        const char* name;
        ScheduleSet shutdown;
        ScheduleSet restart;
        std::uint64_t uptimeMs;  // at `before`
        bool startedAgain;       // quit at 23:00:09 and started again at 23:00:13
        int shutdownsFired;      // in the cancelled minute and the two after it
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
        // Its first tick would otherwise fire the request unannounced.
        {"one-off and daily, started again inside the minute", onceAndDaily, kOff, kMinute, true, 0, 0},
        {"daily and minutes after start, started again", dailyAndBoot, kOff, bootInTheMinute, true, 0, 0},
        {"started again, the restart in the same minute still fires", Daily("23:00"), Daily("23:00"), kMinute, true,
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(c.shutdown, c.restart), before, Up(c.uptimeMs)};
        const TickDecision d = run.Tick();
        ASSERT_EQ(d.notice.action, PowerAction::Shutdown);
        ASSERT_EQ(Hm(d.notice), 2300);
        run.scheduler.Skip(d.notice, run.running);
        EXPECT_FALSE(run.scheduler.MayAsk(d.notice, before)) << "a second click asks again";
        if (c.startedAgain) {
            run.Seconds(59);
            StartAgain(run, c.shutdown, c.restart);
            run.now = Later(run.now, 4);
            run.running.ms += 4000;
            run.Tick();
            run.Seconds(50 + 180 - 63);
        } else {
            run.Seconds(50 + 180);
        }
        int shutdowns = 0;
        int restarts = 0;
        for (const auto& f : run.fired) {
            // The program ends at its first request; count only the first minute each action fired in.
            if (f.first == PowerAction::Shutdown && !shutdowns) shutdowns = 1;
            if (f.first == PowerAction::Restart && !restarts) restarts = 1;
        }
        EXPECT_EQ(shutdowns, c.shutdownsFired);
        EXPECT_EQ(restarts, c.restartsFired);
        EXPECT_EQ(run.FiredIn(PowerAction::Shutdown, minute), 0);
        EXPECT_EQ(run.NoticesOf(PowerAction::Shutdown, minute), 1) << "announced again";
    }
}

// A cancelled minutes-after-start request: the value that was announced, for this start of the system.
TEST(SchedulerCancel, MinutesAfterStart) {
    const LocalDateTime start = At(2024, 5, 22, 9, 0, 0);
    const std::uint64_t switchedOn = 5000;
    struct Case {
        const char* name;
        std::int32_t valueAfterCancel;  // the schedule as saved after the cancel
        bool restartProgram;             // a new program, from the remembered records
        std::int64_t clockStepSeconds;   // the wall clock moved meanwhile (a time sync)
        std::uint64_t newSwitchOn;       // another start of the system (a Fast Startup power-on): != switchedOn
        std::int64_t firesAfterSeconds;  // from `start`; -1: never within two hours
    };
    const Case cases[] = {
        {"stays cancelled for this start", 30, false, 0, switchedOn, -1},
        {"program started again", 30, true, 0, switchedOn, -1},
        {"program started again after the clock moved 3 minutes back", 30, true, -180, switchedOn, -1},
        {"program started again after the clock moved 3 minutes ahead", 30, true, 180, switchedOn, -1},
        {"program started again after the clock moved an hour", 30, true, 3600, switchedOn, -1},
        // The new value is a new request: announced, and due at its own minute.
        {"value changed afterwards", 32, false, 0, switchedOn, 2 * 60 + 30},
        {"value changed, program started again", 32, true, 0, switchedOn, 2 * 60 + 30},
        {"a new start of the system", 30, true, 0, switchedOn + 2 * 24 * 3600 * 1000ull, 30 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Due at 09:00:30.
        ProgramRun run{With(Boot(30), kOff), start, Up(29 * kMinute + 30000, switchedOn)};
        const TickDecision d = run.Tick();
        ASSERT_EQ(TestOf(d.notice), 5);
        run.scheduler.Skip(d.notice, run.running);
        run.Seconds(60);
        ASSERT_TRUE(run.fired.empty());
        if (c.restartProgram) StartAgain(run, Boot(30), kOff);
        run.scheduler.SetSchedules({Boot(c.valueAfterCancel), 0}, {kOff, 0});
        run.now = Later(run.now, c.clockStepSeconds);
        if (c.newSwitchOn != switchedOn) run.running = Up(0, c.newSwitchOn);
        const std::int64_t elapsed = 60;
        run.Seconds(2 * 3600 - 60);
        if (c.firesAfterSeconds < 0) {
            EXPECT_TRUE(run.fired.empty());
            continue;
        }
        ASSERT_FALSE(run.fired.empty());
        const std::int64_t firedAt = MinuteIndex(start) + (c.firesAfterSeconds + c.clockStepSeconds) / 60;
        if (c.newSwitchOn == switchedOn) {
            EXPECT_EQ(run.fired.front().second, firedAt);
        } else {
            // Counted again from the new start: 30 minutes after it.
            EXPECT_EQ(run.fired.front().second, MinuteIndex(Later(start, elapsed + 30 * 60)));
        }
        EXPECT_FALSE(run.notices.empty());
        EXPECT_EQ(run.notices.back().action, PowerAction::Shutdown);
    }
}

// A remembered cancel is let go once its minute has passed, and the schedule's next request comes as
// always.
TEST(SchedulerCancel, RememberedCancelIsLetGoOnceItsMinuteHasPassed) {
    ProgramRun run{With(Daily("23:00"), kOff), At(2024, 5, 22, 22, 59, 30), Up(kMinute)};
    run.scheduler.Skip(run.Tick().notice, run.running);
    run.Seconds(39);  // 23:00:09: quit
    StartAgain(run, Daily("23:00"), kOff);
    run.now = At(2024, 5, 22, 23, 0, 13);
    EXPECT_FALSE(run.Tick().skipsChanged);
    run.Seconds(46);
    EXPECT_TRUE(run.fired.empty());
    EXPECT_EQ(run.scheduler.SkippedMinutes(PowerAction::Shutdown).size(), 1u);
    NextSecond(run.now);
    EXPECT_TRUE(run.Tick().skipsChanged);  // 23:01:00
    EXPECT_TRUE(run.scheduler.SkippedMinutes(PowerAction::Shutdown).empty());
    run.now = At(2024, 5, 23, 22, 59, 59);
    run.Seconds(1);
    EXPECT_EQ(run.FiredIn(PowerAction::Shutdown, At(2024, 5, 23, 23, 0, 0)), 1);
}

TEST(SchedulerCancel, OnlyRequestsAheadAreAskedAbout) {
    Scheduler s = With(Daily("00:00"), kOff);
    const TickDecision d = s.Tick(At(2024, 12, 31, 23, 59, 30), Up(kMinute));
    ASSERT_EQ(TestOf(d.notice), 2);
    EXPECT_TRUE(s.MayAsk(d.notice, At(2024, 12, 31, 23, 59, 59)));
    EXPECT_TRUE(s.MayAsk(d.notice, At(2025, 1, 1, 0, 0, 30)));
    EXPECT_FALSE(s.MayAsk(d.notice, At(2025, 1, 1, 0, 1, 0)));
    EXPECT_FALSE(s.MayAsk(Request{}, At(2024, 1, 1, 0, 0, 0)));
    // One an administrator set may not be cancelled.
    Scheduler locked = With(Daily("00:00"), kOff, KindBit(ScheduleKind::Daily));
    const TickDecision l = locked.Tick(At(2024, 12, 31, 23, 59, 30), Up(kMinute));
    EXPECT_FALSE(l.notice.cancellable);
    EXPECT_FALSE(locked.MayAsk(l.notice, At(2024, 12, 31, 23, 59, 31)));
}

TEST(SchedulerCancel, NextRequestOfTheSameMinuteFollowsAtOnce) {
    Scheduler s = With(Daily("23:00"), Daily("23:00"));
    const LocalDateTime now = At(2024, 5, 22, 22, 59, 40);
    const TickDecision first = s.Tick(now, Up(kMinute));
    ASSERT_EQ(TestOf(first.notice), 2);
    s.Skip(s.Announced(), Up(kMinute));
    // The same second again, as right after the answer.
    const TickDecision second = s.Tick(now, Up(kMinute));
    EXPECT_EQ(TestOf(second.notice), 7);
    EXPECT_EQ(TestOf(s.Announced()), 7);
    EXPECT_FALSE(s.Tick(Later(now, 5), Up(kMinute)).notice.Valid());
    const TickDecision atMinute = s.Tick(At(2024, 5, 22, 23, 0, 0), Up(kMinute));
    ASSERT_TRUE(atMinute.fire);
    EXPECT_EQ(*atMinute.fire, PowerAction::Restart);
}

// A schedule saved meanwhile whose request comes earlier takes the notice; cancelling it does not
// announce the displaced one a second time.
TEST(SchedulerCancel, EarlierRequestTakesTheNoticeOnce) {
    Scheduler s = With(Daily("09:07"), kOff);
    const LocalDateTime now = At(2024, 5, 22, 9, 6, 10);
    EXPECT_EQ(TestOf(s.Tick(now, Up(29 * kMinute)).notice), 2);
    // Restart 30 minutes after start, saved now: due in 15 s, 5 s before the shutdown's minute.
    s.SetSchedules({Daily("09:07"), 0}, {Boot(30), 0});
    const TickDecision earlier = s.Tick(Later(now, 30), Up(30 * kMinute - 15000));
    EXPECT_EQ(TestOf(earlier.notice), 10);
    EXPECT_EQ(Hm(earlier.notice), 906);
    s.Skip(s.Announced(), Up(30 * kMinute - 15000));
    EXPECT_FALSE(s.Tick(Later(now, 31), Up(30 * kMinute - 14000)).notice.Valid());
    const TickDecision atMinute = s.Tick(At(2024, 5, 22, 9, 7, 0), Up(30 * kMinute + 500));
    ASSERT_TRUE(atMinute.fire);
    EXPECT_EQ(*atMinute.fire, PowerAction::Shutdown);
}

// 推迟 10 分钟: the request is skipped and one of the same action comes ten minutes after its minute,
// announced a minute before and put off again if the user wants; the schedules stay as they are.
TEST(SchedulerPutOff, HeldTenMinutesAndAgain) {
    struct Case {
        const char* name;
        ScheduleSet shutdown;
        ScheduleSet restart;
        LocalDateTime before;
        std::uint64_t uptimeMs;
        PowerAction action;
    };
    const Case cases[] = {
        {"daily", Daily("23:55"), kOff, At(2024, 12, 31, 23, 54, 5), kMinute, PowerAction::Shutdown},
        {"weekly restart", kOff, Weekly("周二", "23:55"), At(2024, 12, 31, 23, 54, 5), kMinute, PowerAction::Restart},
        // Due at 23:55:20.
        {"minutes after start", Boot(60), kOff, At(2024, 12, 31, 23, 54, 25), 60 * kMinute - 55000, PowerAction::Shutdown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run{With(c.shutdown, c.restart), c.before, Up(c.uptimeMs)};
        const Request first = run.Tick().notice;
        ASSERT_EQ(first.action, c.action);
        ASSERT_EQ(Hm(first), 2355);
        run.scheduler.PutOff(first, run.running);
        EXPECT_FALSE(run.scheduler.MayAsk(first, c.before));
        // The tip's next request is the held one, in the next year.
        const Request held = run.scheduler.Next(run.now, run.running);
        EXPECT_EQ(held.action, c.action);
        EXPECT_EQ(held.minute, first.minute + 10);
        EXPECT_TRUE(held.kinds & kHeldBit);
        run.Seconds(9 * 60 + 55);  // 00:04:00
        EXPECT_TRUE(run.fired.empty());
        ASSERT_EQ(run.notices.size(), 2u);
        const Request again = run.notices.back();
        EXPECT_EQ(again.minute, first.minute + 10);
        EXPECT_EQ(MinuteIndex(run.now), first.minute + 9) << "announced a minute before";
        EXPECT_TRUE(again.cancellable);
        run.scheduler.PutOff(again, run.running);
        run.Seconds(11 * 60 + 30);
        ASSERT_FALSE(run.fired.empty());
        EXPECT_EQ(run.fired.front().first, c.action);
        EXPECT_EQ(run.fired.front().second, first.minute + 20);
        EXPECT_EQ(run.notices.size(), 3u);
    }
}

TEST(SchedulerPutOff, CancelledAfterPuttingOffNothingFires) {
    ProgramRun run{With(Daily("23:00"), kOff), At(2024, 5, 22, 22, 59, 0), Up(kMinute)};
    run.scheduler.PutOff(run.Tick().notice, run.running);
    run.Seconds(10 * 60);
    ASSERT_EQ(run.notices.size(), 2u);
    run.scheduler.Skip(run.notices.back(), run.running);
    run.Seconds(5 * 60);
    EXPECT_TRUE(run.fired.empty());
    EXPECT_EQ(run.notices.size(), 2u);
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
    const auto S = PowerAction::Shutdown;
    const auto R = PowerAction::Restart;
    const Case cases[] = {
        {"nothing on", wed, kMinute, kOff, kOff, none, S},
        {"daily later today", wed, kMinute, Daily("23:00"), kOff, At(2024, 5, 22, 23, 0, 0), S},
        {"daily earlier: tomorrow", wed, kMinute, Daily("07:30"), kOff, At(2024, 5, 23, 7, 30, 0), S},
        {"daily in this minute is due now", wed, kMinute, Daily("09:30"), kOff, At(2024, 5, 22, 9, 30, 0), S},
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
        {"minutes after start already reached: due now", wed, 500 * kMinute, Boot(480), kOff, At(2024, 5, 22, 9, 30, 0), S},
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
        const Request r = s.Next(c.now, Up(c.uptimeMs));
        if (c.expected.year == 0) {
            EXPECT_FALSE(r.Valid());
            continue;
        }
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(r.minute, MinuteIndex(c.expected));
        EXPECT_EQ(r.action, c.action);
    }
}

TEST(SchedulerNext, CancelledAndHeldRequests) {
    const LocalDateTime before = At(2024, 5, 22, 22, 59, 30);
    Scheduler s = With(Merge(Daily("23:00"), Weekly("周四", "23:00")), kOff);
    s.Skip(s.Tick(before, Up(kMinute)).notice, Up(kMinute));
    // The weekly request of tomorrow is the same minute as the daily one, so the two make one request.
    Request next = s.Next(before, Up(kMinute));
    EXPECT_EQ(next.minute, MinuteIndex(At(2024, 5, 23, 23, 0, 0)));
    EXPECT_EQ(next.kinds, KindBit(ScheduleKind::Daily) | KindBit(ScheduleKind::Weekly));
    Scheduler p = With(Daily("23:00"), Daily("23:05"));
    p.PutOff(p.Tick(before, Up(kMinute)).notice, Up(kMinute));
    next = p.Next(before, Up(kMinute));
    EXPECT_EQ(next.action, PowerAction::Restart);
    EXPECT_EQ(Hm(next), 2305);
    next = p.Next(At(2024, 5, 22, 23, 6, 0), Up(kMinute));
    EXPECT_EQ(next.action, PowerAction::Shutdown);
    EXPECT_EQ(Hm(next), 2310);
    EXPECT_EQ(next.kinds, kHeldBit);
}

// Over stretches of time, the request the look-ahead names stays the one it names until the tick fires
// it, in that very minute, and the tick fires nothing it did not name; schedules of every kind, in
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
            Scheduler s = With(pair.first, pair.second);
            LocalDateTime now = st.from;
            RunningTime running = Up(1000 * kMinute + 17000);
            Request foretold = s.Next(now, running);
            int fired = 0;
            for (int second = 1; second <= st.minutes * 60; ++second) {
                // Only the seconds around a minute's start and around a value being reached can differ.
                NextSecond(now);
                running.ms += 1000;
                if (now.second > 1 && now.second < 59 && running.ms % kMinute >= 2000) continue;
                const Request next = s.Next(now, running);
                ASSERT_EQ(next.Valid(), foretold.Valid()) << when(now);
                if (next.Valid()) {
                    ASSERT_TRUE(next.SameAs(foretold) && next.dueSecond == foretold.dueSecond)
                        << "at " << when(now) << " the next request moved to " << when(MinuteStart(next.minute));
                }
                const TickDecision d = s.Tick(now, running);
                const bool due = foretold.Valid() && foretold.minute == MinuteIndex(now) &&
                                 foretold.dueSecond <= MinuteIndex(now) * 60 + now.second;
                ASSERT_EQ(d.fire.has_value(), due) << when(now);
                if (d.fire) {
                    ASSERT_EQ(*d.fire, foretold.action);
                    ++fired;
                    // The program would end here. It goes on as if that request had been made, so that
                    // every later minute, and a second action in this one, are checked too.
                    s.Skip(foretold, running);
                    foretold = s.Next(now, running);
                }
            }
        }
    }
}

// While the window is hidden, a tick at the first moment of every minute, and sooner where a
// minutes-after-start request is announced or falls due in between; from the clock each time.
TEST(SchedulerWake, HiddenWakeDelays) {
    struct Case {
        const char* name;
        LocalDateTime now;
        int millisecond;
        ScheduleSet shutdown;
        std::uint64_t uptimeMs;
        std::int64_t delayMs;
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
        {"a month's last minute", At(2024, 4, 30, 23, 59, 10), 0, kOff, kMinute, 50050},
        {"a minutes-after-start notice before the minute ends", At(2024, 5, 22, 9, 7, 10), 0, Boot(30),
         29 * kMinute - 20000, 20050},
        {"its request before the minute ends", At(2024, 5, 22, 9, 7, 10), 0, Boot(30), 30 * kMinute - 20000, 20050},
        {"its notice after the minute ends", At(2024, 5, 22, 9, 7, 10), 0, Boot(30), 29 * kMinute - 55000, 50050},
        {"already reached", At(2024, 5, 22, 9, 7, 10), 0, Boot(30), 31 * kMinute, 50050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scheduler s = With(c.shutdown, kOff);
        EXPECT_EQ(s.HiddenWakeDelayMs(c.now, c.millisecond, Up(c.uptimeMs)), c.delayMs);
    }
}

TEST(SchedulerRecords, RememberedTexts) {
    struct MinutesCase {
        const char* text;
        std::vector<std::int64_t> minutes;
    } minuteCases[] = {
        {"29876543", {29876543}},
        {"29876543,29876553", {29876543, 29876553}},
        {"", {}},
        {"1,", {}},
        {",1", {}},
        {"1,,2", {}},
        {"-5", {}},
        {"12x", {}},
        {"99999999999999999999", {}},
    };
    for (const MinutesCase& c : minuteCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSkippedMinutes(c.text), c.minutes);
        if (!c.minutes.empty()) {
            EXPECT_EQ(SkippedMinutesText(c.minutes), c.text);
        }
    }
    struct BootCase {
        const char* text;
        bool reads;
        std::int32_t minutes;
        std::uint64_t switchedOn;
    } bootCases[] = {
        {"480@123456", true, 480, 123456},
        {"480@0", true, 480, 0},
        {"0@5", false, 0, 0},
        {"480", false, 0, 0},
        {"480@", false, 0, 0},
        {"480@5x", false, 0, 0},
        // Beyond 32 bits it would be the same as 90 once cut.
        {"4294967386@5", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const BootCase& c : bootCases) {
        SCOPED_TRACE(c.text);
        const std::optional<BootSkip> skip = ParseBootSkip(c.text);
        ASSERT_EQ(skip.has_value(), c.reads);
        if (!c.reads) continue;
        EXPECT_EQ(skip->bootMinutes, c.minutes);
        EXPECT_EQ(skip->switchedOnTickMs, c.switchedOn);
        EXPECT_EQ(BootSkipText(*skip), c.text);
    }
}

TEST(SchedulerTexts, NoticeQuestionAndTip) {
    Request shutdown;
    shutdown.action = PowerAction::Shutdown;
    shutdown.minute = MinuteIndex(At(2024, 12, 24, 23, 0, 0));
    shutdown.kinds = KindBit(ScheduleKind::Daily);
    Request restart = shutdown;
    restart.action = PowerAction::Restart;
    restart.minute = MinuteIndex(At(2024, 12, 24, 7, 5, 0));
    EXPECT_EQ(NoticeText(shutdown), "将于 23:00 关机。点击此处可取消本次。");
    EXPECT_EQ(NoticeText(restart), "将于 07:05 重启。点击此处可取消本次。");
    Request locked = shutdown;
    locked.cancellable = false;
    EXPECT_EQ(NoticeText(locked), "将于 23:00 关机。此定时由管理员设置，不能取消。");
    EXPECT_EQ(SkipQuestionText(restart), "将于 07:05 重启。\n是否取消本次定时重启？");
    EXPECT_EQ(QuestionInstruction(shutdown), "将于 23:00 关机。");
    EXPECT_EQ(PutOffChoiceText(), "推迟 10 分钟");
    EXPECT_EQ(GoAheadChoiceText(restart), "照常重启");

    struct TipCase {
        const char* name;
        LocalDateTime now;
        Request next;
        const char* line;
    };
    const TipCase tips[] = {
        {"today", At(2024, 12, 24, 6, 0, 0), restart, "下次重启：今天 07:05"},
        {"tomorrow", At(2024, 12, 23, 8, 0, 0), shutdown, "下次关机：明天 23:00"},
        {"later this year", At(2024, 12, 12, 8, 0, 0), shutdown, "下次关机：12月24日 周二 23:00"},
        {"tomorrow across the year end", At(2025, 12, 31, 8, 0, 0),
         [] {
             Request r;
             r.action = PowerAction::Shutdown;
             r.kinds = kHeldBit;
             r.minute = MinuteIndex(At(2026, 1, 1, 0, 10, 0));
             return r;
         }(),
         "下次关机：明天 00:10"},
        {"next year", At(2023, 12, 24, 8, 0, 0), shutdown, "下次关机：2024年12月24日 周二 23:00"},
        {"none", At(2024, 12, 24, 8, 0, 0), Request{}, "没有定时"},
    };
    for (const TipCase& c : tips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextRequestText(c.next, c.now), c.line);
        EXPECT_EQ(TipText(c.next, c.now), std::string("松汐定时关机\n") + c.line);
    }
}

}  // namespace
}  // namespace ts
