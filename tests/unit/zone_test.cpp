// Local minutes that come twice, and a one-off "N minutes from now" across daylight saving time, in a
// zone modelled on US Eastern time in 2026: the clock goes forward on 8 March at 07:00 UTC (02:00 ->
// 03:00) and back on 1 November at 06:00 UTC (02:00 -> 01:00).
#include "schedule/zone.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "schedule/calendar.h"
#include "schedule/minutes_from_now.h"
#include "schedule/scheduler.h"

namespace ts {
namespace {

std::int64_t Utc(int y, int mo, int d, int h, int mi) { return MinuteIndex(LocalDateTime{y, mo, d, h, mi, 0}); }
std::int64_t Local(int y, int mo, int d, int h, int mi) { return Utc(y, mo, d, h, mi); }

const std::int64_t kForward = Utc(2026, 3, 8, 7, 0);
const std::int64_t kBack = Utc(2026, 11, 1, 6, 0);

std::optional<int> Eastern(std::int64_t utcMinute) {
    return utcMinute >= kForward && utcMinute < kBack ? -240 : -300;
}
std::optional<int> NoRules(std::int64_t) { return std::nullopt; }

TEST(Zone, MinutesThatComeTwice) {
    const struct {
        const char* why;
        std::int64_t utc;
        std::int64_t from, to;
        bool second;
    } cases[] = {
        {"a July noon: none", Utc(2026, 7, 1, 16, 0), 0, 0, false},
        {"an hour before the clock goes back: the first pass ahead", Utc(2026, 11, 1, 5, 0), Local(2026, 11, 1, 1, 0),
         Local(2026, 11, 1, 2, 0), false},
        {"in the first pass", Utc(2026, 11, 1, 5, 40), Local(2026, 11, 1, 1, 0), Local(2026, 11, 1, 2, 0), false},
        {"the first minute of the second pass", Utc(2026, 11, 1, 6, 0), Local(2026, 11, 1, 1, 0),
         Local(2026, 11, 1, 2, 0), true},
        {"past the stretch, within two hours", Utc(2026, 11, 1, 7, 30), Local(2026, 11, 1, 1, 0),
         Local(2026, 11, 1, 2, 0), true},
        {"where the clock goes forward: nothing comes twice", Utc(2026, 3, 8, 6, 50), 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const RepeatedMinutes r = RepeatedAround(c.utc, Eastern);
        EXPECT_EQ(r.from, c.from);
        EXPECT_EQ(r.to, c.to);
        EXPECT_EQ(r.nowInSecond, c.second);
    }
    EXPECT_FALSE(RepeatedAround(Utc(2026, 11, 1, 5, 40), NoRules).known);
}

// "In N minutes" is counted on UTC and told in local time with its pass: never sooner than asked, and a
// skipped local minute is never named.
TEST(Zone, MinutesFromNowAcrossDaylightSaving) {
    const struct {
        const char* why;
        LocalDateTime utcNow;
        int minutes;
        std::int64_t local;
        MinutePass pass;
    } cases[] = {
        {"01:40:20 in the first pass, 60 minutes: 01:41 in the second", {2026, 11, 1, 5, 40, 20}, 60,
         Local(2026, 11, 1, 1, 41), MinutePass::Second},
        {"01:10 in the first pass, 20 minutes: 01:30 in the first", {2026, 11, 1, 5, 10, 0}, 20,
         Local(2026, 11, 1, 1, 30), MinutePass::First},
        {"01:10 in the second pass, 20 minutes", {2026, 11, 1, 6, 10, 0}, 20, Local(2026, 11, 1, 1, 30),
         MinutePass::Second},
        {"01:58 before the clock goes forward, 10 minutes: 03:08, not the skipped 02:08", {2026, 3, 8, 6, 58, 0}, 10,
         Local(2026, 3, 8, 3, 8), MinutePass::Only},
        {"an ordinary evening", {2026, 12, 13, 23, 0, 30}, 90, Local(2026, 12, 13, 19, 31), MinutePass::Only},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const LocalMinute m = LocalOf(MinuteIndex(MinutesFromNow(c.utcNow, 0, c.minutes)), Eastern);
        EXPECT_TRUE(m.known);
        EXPECT_EQ(m.minute, c.local);
        EXPECT_EQ(m.pass, c.pass);
    }
}

TEST(Zone, PassTexts) {
    const std::int64_t m = Local(2026, 11, 1, 1, 41);
    EXPECT_EQ(PassText(m, MinutePass::Second), "2026-11-01 01:41 第二次");
    EXPECT_EQ(PassText(m, MinutePass::Only), "");
    EXPECT_EQ(ReadPass("2026-11-01 01:41 第二次", m), MinutePass::Second);
    EXPECT_EQ(ReadPass("2026-11-01 01:41 第一次", m), MinutePass::First);
    EXPECT_EQ(ReadPass("2026-11-01 01:42 第二次", m), MinutePass::Only) << "another minute: a stale pass";
    EXPECT_EQ(ReadPass("第二次", m), MinutePass::Only);
    EXPECT_EQ(ReadPass("", m), MinutePass::Only);
}

// The scheduler across the night the clock goes back, one tick a second from 01:30 in the first pass to
// 01:50 in the second: a one-off for the second 01:41 is made then, an hour and a minute of real time
// after the first 01:41; one written by hand (no pass) is made at the first.
TEST(Zone, OneOffInTheSecondPassIsMadeThen) {
    const struct {
        const char* why;
        bool bySecondPass;
        bool rules;            // the zone's rules can be read
        std::int64_t madeUtc;  // 0: not made in these eighty minutes
    } cases[] = {
        {"set in N minutes, for the second pass", true, true, Utc(2026, 11, 1, 6, 41)},
        {"written by hand", false, true, Utc(2026, 11, 1, 5, 41)},
        {"for the second pass, the zone unread: it waits, never an hour early", true, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.why);
        ScheduleSet set;
        set.OnceDate = "2026-11-01";
        set.OnceTime = "01:41";
        if (k.bySecondPass) set.OncePass = "2026-11-01 01:41 第二次";
        Scheduler scheduler;
        scheduler.SetSchedules({ActionSchedules{set, 0}, ActionSchedules{}});
        EXPECT_EQ(scheduler.UsesZone(), k.bySecondPass);
        const std::int64_t start = Utc(2026, 11, 1, 5, 30) * 60;
        std::vector<std::int64_t> made;
        std::int64_t announced = -1;
        for (std::int64_t s = start; s <= Utc(2026, 11, 1, 6, 50) * 60; ++s) {
            const std::int64_t u = FloorDiv(s, 60);
            Clocks c;
            LocalDateTime now = MinuteStart(u + *Eastern(u));
            now.second = static_cast<int>(s - u * 60);
            c.now = now;
            c.tickMs = static_cast<std::uint64_t>(s - start) * 1000 + 5000000;
            c.awakeMs = c.tickMs;
            c.repeated = k.rules ? RepeatedAround(u, Eastern) : RepeatedAround(u, NoRules);
            TickDecision d = scheduler.Tick(c);
            if (d.record) d.fire = scheduler.Recorded(c);
            // The countdown is up at once, as in the program.
            if (scheduler.Announced().Valid()) scheduler.Seen(scheduler.Announced().notice, c);
            if (d.notice.Valid() && announced < 0) announced = s;
            if (d.fire) made.push_back(s);
        }
        if (k.madeUtc == 0) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0], k.madeUtc * 60);
        EXPECT_GE(made[0] - announced, 60) << "a whole minute of notice";
    }
}

}  // namespace
}  // namespace ts
