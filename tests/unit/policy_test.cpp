/*
 * Checks how MergePolicy settles one action's schedules, cancel permission and sleep mode, with
 * the machine's policy key ahead of the user's and the user's ahead of the settings file. Key and
 * Unreadable build the registry side in memory, and File wraps values in a reader callback for the
 * settings side. Expected schedules are written as file values and turned into a ScheduleSet by
 * AsFile, so the file loader is the yardstick: a policy value and the same value in the file must
 * give equal sets. Bits packs the per-kind flags, so one comparison shows which kinds the policy
 * decided and which it could not read.
 */
#include "schedule/policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "schedule/in_force.h"

namespace ts {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

using Numbers = std::vector<std::pair<std::string, std::uint32_t>>;

// Sorts test data into the three places a registry value can land: text in values, DWORDs in
// numbers, and just the name in otherTypes for a value of another type. present is set even when
// the lists are empty, so Key({}) is a key that exists and says nothing, and the merge must then
// go on to the next source.
PolicyKey Key(const Values& values, const std::vector<std::string>& otherTypes = {}, const Numbers& numbers = {}) {
    PolicyKey key;
    key.present = true;
    for (const auto& v : values) key.values.emplace_back(v.first, v.second);
    key.otherTypes = otherTypes;
    for (const auto& n : numbers) key.numbers.emplace_back(n.first, n.second);
    return key;
}

// A key that is there but refused its reader.
PolicyKey Unreadable() {
    // The lists stay empty: the flag alone must make the merge mark schedule kinds invalid and
    // forbid cancelling, unless a readable machine key has already spoken. An empty key without
    // the flag would leave both to the next source.
    PolicyKey key;
    key.present = true;
    key.unreadable = true;
    return key;
}

// A settings file holding `values` in the action's own section.
KeyReader File(PowerAction action, const Values& values) {
    // The map and the section name are copied into the lambda, so the reader stays valid after
    // `values`, often a temporary in the call, is gone. If a name occurs twice, the map keeps the
    // first.
    std::map<std::string, std::string> keys(values.begin(), values.end());
    const std::string section = Info(action).section;
    return [keys, section](const std::string& s, const std::string& k) {
        auto it = keys.find(k);
        // A wrong section or a missing name gives an empty string, the same answer as a name
        // stored with an empty value. A merge that asked for another action's section would
        // therefore find nothing, and the comparison of sets would show it.
        return s == section && it != keys.end() ? it->second : std::string();
    };
}

// What the file would give for these values: a policy value that reads gives the same.
ScheduleSet AsFile(PowerAction action, const Values& values) { return LoadScheduleSet(action, File(action, values)); }

// Flags per kind as bits, in ScheduleKind order.
constexpr unsigned kO = 1, kD = 2, kW = 4, kM = 8, kB = 16;
// Taking the array by reference keeps its length in the type, so an array of another size does not
// compile. Flag i becomes bit i: daily and weekly set, at indexes 1 and 2, give 2 + 4 = 6, which
// is kD | kW.
unsigned Bits(const bool (&flags)[kScheduleKinds]) {
    unsigned bits = 0;
    for (int i = 0; i < kScheduleKinds; ++i) bits |= flags[i] ? 1u << i : 0u;
    return bits;
}

// One readable schedule of each of the five kinds, in eight values because the one-off, weekly and
// monthly kinds are pairs. With all of them set, a merge that falls back to the file is noticed
// whichever kind is under test.
const Values kFullShutdownFile = {
    {"定时关机日期", "2027-05-01"}, {"定时关机时间", "23:00"},     {"每天定时关机", "07:30"},
    {"每周定时关机周几", "周五"},   {"每周定时关机时间", "18:30"}, {"每月定时关机日期", "15"},
    {"每月定时关机时间", "09:05"},  {"每次开机X分钟关机", "480"},
};

// The file's values without those of the given kinds.
Values FileWithout(unsigned kinds) {
    Values kept;
    for (const auto& v : kFullShutdownFile) {
        bool drop = false;
        for (int i = 0; i < kScheduleKinds; ++i) {
            // The policy's names can filter the file's values because a schedule goes by the same
            // value names in both places.
            const ScheduleValueNames names = PolicyValueNames(PowerAction::Shutdown, static_cast<ScheduleKind>(i));
            // time is null for a kind held in a single value, and comparing a std::string with a
            // null pointer is undefined, so the pointer is tested first. Both halves of a pair go
            // together: with kinds = kW (4) only i = 2 matches, since 1u << 2 is 4, and the two
            // weekly values are dropped while the other six stay.
            if ((kinds & (1u << i)) && (v.first == names.lead || (names.time && v.first == names.time))) drop = true;
        }
        if (!drop) kept.push_back(v);
    }
    return kept;
}

// A kind is settled whole by the first of machine, user and file that holds any of its values. In
// the "per kind" row the machine has a weekly, the user a daily at 21:00, and the file a daily at
// 07:30 and a monthly: the file's daily loses, its monthly stays, and byPolicy is 2 + 4 = 6. An
// empty value counts as held, which is how it can switch off a schedule of the file.
TEST(PolicyMerge, WhereEachScheduleComesFrom) {
    const struct {
        const char* why;
        PowerAction action;
        Values machine, user, file;
        Values expected;  // as the file would hold them
        unsigned byPolicy;
    } cases[] = {
        {"no policy: the file's own", PowerAction::Shutdown, {}, {}, {{"每天定时关机", "07:30"}},
         {{"每天定时关机", "07:30"}}, 0},
        {"the user's policy beats the file", PowerAction::Shutdown, {}, {{"每天定时关机", "21:00"}},
         {{"每天定时关机", "07:30"}}, {{"每天定时关机", "21:00"}}, kD},
        {"the machine's beats the user's", PowerAction::Shutdown, {{"每天定时关机", "22:00"}},
         {{"每天定时关机", "21:00"}}, {{"每天定时关机", "07:30"}}, {{"每天定时关机", "22:00"}}, kD},
        {"per kind: the user's daily stands beside the machine's weekly", PowerAction::Shutdown,
         {{"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:00"}}, {{"每天定时关机", "21:00"}},
         {{"每天定时关机", "07:30"}, {"每月定时关机日期", "1"}, {"每月定时关机时间", "08:00"}},
         {{"每天定时关机", "21:00"}, {"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:00"},
          {"每月定时关机日期", "1"}, {"每月定时关机时间", "08:00"}},
         kD | kW},
        {"a pair comes whole from the machine", PowerAction::Shutdown,
         {{"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:00"}},
         {{"每周定时关机周几", "周一"}, {"每周定时关机时间", "09:00"}}, {},
         {{"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:00"}}, kW},
        {"an empty value forces the file's schedule off", PowerAction::Shutdown, {{"每天定时关机", ""}}, {},
         {{"每天定时关机", "07:30"}}, {}, kD},
        {"an empty machine value beats the user's", PowerAction::Shutdown, {{"每天定时关机", ""}},
         {{"每天定时关机", "21:00"}}, {}, {}, kD},
        {"an empty date alone forces the one-off off", PowerAction::Shutdown, {{"定时关机日期", ""}}, {},
         {{"定时关机日期", "2027-05-01"}, {"定时关机时间", "23:00"}}, {}, kO},
        {"an empty time alone forces the weekly off", PowerAction::Shutdown, {{"每周定时关机时间", ""}}, {},
         {{"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:30"}}, {}, kW},
        {"both halves empty", PowerAction::Shutdown, {{"每月定时关机日期", ""}, {"每月定时关机时间", ""}}, {},
         {{"每月定时关机日期", "15"}, {"每月定时关机时间", "09:05"}}, {}, kM},
        {"values the merge does not read change nothing", PowerAction::Shutdown,
         {{"每天定时重启", "22:00"}, {"其他", "x"}, {"允许取消", "0"}}, {}, {{"每天定时关机", "07:30"}},
         {{"每天定时关机", "07:30"}}, 0},
        {"the restart key's own names", PowerAction::Restart,
         {{"定时重启日期", "2027-05-01"}, {"定时重启时间", "06:00"}, {"每次开机X分钟重启", "90"}}, {},
         {{"每天定时重启", "12:00"}},
         {{"定时重启日期", "2027-05-01"}, {"定时重启时间", "06:00"}, {"每天定时重启", "12:00"},
          {"每次开机X分钟重启", "90"}},
         kO | kB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // ActionPolicy is filled by position, machine first and user second. Swapped arguments
        // would still compile and would turn the precedence round.
        const ActionPolicy policy{Key(c.machine), Key(c.user)};
        const EffectiveSchedules merged = MergePolicy(c.action, policy, File(c.action, c.file));
        EXPECT_EQ(merged.set, AsFile(c.action, c.expected));
        EXPECT_EQ(Bits(merged.byPolicy), c.byPolicy);
        // An empty value is an order to switch off, not a misreading, so those rows too expect
        // their byPolicy bit without an invalid bit.
        EXPECT_EQ(Bits(merged.invalid), 0u);
    }
}

// Every form the file accepts reads the same from a policy, so the list shows what the tick fires.
TEST(PolicyMerge, ValuesReadAsTheFileReadsThem) {
    // The rows include the edges that must still be accepted: 29 February in the leap year 2028,
    // midnight as 0:00 and as 00:00, a date with slashes and single digits, days 1 and 31 of the
    // month, and 1 and 20000 minutes.
    const Values cases[] = {
        {{"定时关机日期", "2027-05-01"}, {"定时关机时间", "23:00"}},
        {{"定时关机日期", "2028-02-29"}, {"定时关机时间", "0:00"}},
        {{"定时关机日期", "2027/5/1"}, {"定时关机时间", "9:05"}},
        {{"每天定时关机", "23:59"}},
        {{"每周定时关机周几", "周日"}, {"每周定时关机时间", "00:00"}},
        {{"每周定时关机周几", "周六"}, {"每周定时关机时间", "18:30"}},
        {{"每月定时关机日期", "31"}, {"每月定时关机时间", "09:05"}},
        {{"每月定时关机日期", "1"}, {"每月定时关机时间", "12:00"}},
        {{"每次开机X分钟关机", "1"}},
        {{"每次开机X分钟关机", "20000"}},
    };
    for (const Values& values : cases) {
        SCOPED_TRACE(values.front().first + "=" + values.front().second);
        // The file is empty here, so whatever ends up in merged.set came from the policy.
        const EffectiveSchedules merged =
            MergePolicy(PowerAction::Shutdown, {Key(values), {}}, File(PowerAction::Shutdown, {}));
        EXPECT_EQ(merged.set, AsFile(PowerAction::Shutdown, values));
        // Two empty sets would compare equal as well, so the flags must also show that the policy
        // decided a kind and found it readable.
        EXPECT_NE(Bits(merged.byPolicy), 0u);
        EXPECT_EQ(Bits(merged.invalid), 0u);
    }
    // The full-width colon a Chinese input method types reads as the colon.
    const Values typed[] = {
        {{"每天定时关机", "21：30"}},
        {{"定时关机日期", "2027-05-01"}, {"定时关机时间", "23：00"}},
        {{"每周定时关机周几", "周五"}, {"每周定时关机时间", "18：30"}},
    };
    for (const Values& values : typed) {
        SCOPED_TRACE(values.back().second);
        const EffectiveSchedules merged =
            MergePolicy(PowerAction::Shutdown, {Key(values), {}}, File(PowerAction::Shutdown, {}));
        // The expected set is built from the ASCII spelling, so the test does not depend on
        // whether the file loader itself takes a full-width colon.
        Values asTyped = values;
        // The time is the last value of each row. find gives a byte offset and size() the colon's
        // length in bytes, so the whole multi-byte character is swapped for one ":" and "21：30"
        // becomes "21:30". A row without a full-width colon would make replace throw, as find
        // would return npos.
        asTyped.back().second.replace(asTyped.back().second.find("："), std::string("：").size(), ":");
        EXPECT_EQ(merged.set, AsFile(PowerAction::Shutdown, asTyped));
        EXPECT_EQ(Bits(merged.invalid), 0u);
    }
}

// A policy value that does not read switches its schedule off, never the file's in its place, and
// never a schedule that would fire at another time.
TEST(PolicyMerge, InvalidValuesSwitchTheScheduleOff) {
    // kind serves both as the bit expected in the flags and as the kind FileWithout removes, so a
    // row must break exactly one kind. The value 4294967296 is 2^32, which would wrap to 0 in 32
    // bits and pass for a plain "off"; the row demands that it be reported as invalid.
    const struct {
        const char* why;
        unsigned kind;
        Values values;
        std::vector<std::string> otherTypes;
    } cases[] = {
        {"a date that does not exist", kO, {{"定时关机日期", "2027-02-30"}, {"定时关机时间", "23:00"}}, {}},
        {"not a date", kO, {{"定时关机日期", "明天"}, {"定时关机时间", "23:00"}}, {}},
        {"hour 25", kO, {{"定时关机日期", "2027-05-01"}, {"定时关机时间", "25:00"}}, {}},
        {"the time of a pair missing", kO, {{"定时关机日期", "2027-05-01"}}, {}},
        {"the date of a pair missing", kO, {{"定时关机时间", "23:00"}}, {}},
        {"one half empty, the other set", kO, {{"定时关机日期", ""}, {"定时关机时间", "23:00"}}, {}},
        {"hour 25, daily", kD, {{"每天定时关机", "25:00"}}, {}},
        {"minute 60", kD, {{"每天定时关机", "23:60"}}, {}},
        {"no colon", kD, {{"每天定时关机", "2300"}}, {}},
        {"a date for a time", kD, {{"每天定时关机", "2027-05-01"}}, {}},
        {"not one of the seven", kW, {{"每周定时关机周几", "星期五"}, {"每周定时关机时间", "18:00"}}, {}},
        {"a weekday in English", kW, {{"每周定时关机周几", "Friday"}, {"每周定时关机时间", "18:00"}}, {}},
        {"weekly hour 24", kW, {{"每周定时关机周几", "周五"}, {"每周定时关机时间", "24:00"}}, {}},
        {"day 0", kM, {{"每月定时关机日期", "0"}, {"每月定时关机时间", "09:00"}}, {}},
        {"day 32", kM, {{"每月定时关机日期", "32"}, {"每月定时关机时间", "09:00"}}, {}},
        {"day in words", kM, {{"每月定时关机日期", "十五"}, {"每月定时关机时间", "09:00"}}, {}},
        {"monthly time in words", kM, {{"每月定时关机日期", "15"}, {"每月定时关机时间", "9点"}}, {}},
        {"minutes in words", kB, {{"每次开机X分钟关机", "半小时"}}, {}},
        {"negative minutes", kB, {{"每次开机X分钟关机", "-5"}}, {}},
        {"minutes beyond 32 bits", kB, {{"每次开机X分钟关机", "4294967296"}}, {}},
        // The templates' range is 1 to 20000; 0 is the file's off, not a policy's (that is Disabled).
        {"minutes 0", kB, {{"每次开机X分钟关机", "0"}}, {}},
        {"minutes 20001", kB, {{"每次开机X分钟关机", "20001"}}, {}},
        {"minutes 30000", kB, {{"每次开机X分钟关机", "30000"}}, {}},
        {"a value of another type", kD, {}, {"每天定时关机"}},
        {"a time of another type beside a good weekday", kW, {{"每周定时关机周几", "周五"}}, {"每周定时关机时间"}},
        {"a date of another type beside a good time", kO, {{"定时关机时间", "23:00"}}, {"定时关机日期"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const EffectiveSchedules merged = MergePolicy(PowerAction::Shutdown, {Key(c.values, c.otherTypes), {}},
                                                      File(PowerAction::Shutdown, kFullShutdownFile));
        // The file holds a good schedule of the broken kind, so falling back to it would leave
        // that schedule in merged.set and fail here. The other four kinds must come through from
        // the file unchanged.
        EXPECT_EQ(merged.set, AsFile(PowerAction::Shutdown, FileWithout(c.kind)));
        // A kind the policy got wrong still counts as decided by policy, so both sets of flags
        // carry the same single bit.
        EXPECT_EQ(Bits(merged.byPolicy), c.kind);
        EXPECT_EQ(Bits(merged.invalid), c.kind);
    }
}

// All three sources hold a daily time: 25:00, 21:00 and 07:30. Precedence goes by who holds the
// value, not by whether it reads, so falling through to the user or to the file would leave a
// daily schedule where none may be.
TEST(PolicyMerge, InvalidInTheMachinesKeyIsNotMadeGoodByTheUsers) {
    const EffectiveSchedules merged =
        MergePolicy(PowerAction::Shutdown, {Key({{"每天定时关机", "25:00"}}), Key({{"每天定时关机", "21:00"}})},
                    File(PowerAction::Shutdown, {{"每天定时关机", "07:30"}}));
    EXPECT_FALSE(ReadInForce(merged.set).daily);
    EXPECT_EQ(Bits(merged.invalid), kD);
}

// The registry as each state of a policy leaves it, by the Group Policy editor, by the first template,
// or by hand. Disabled is forced off whatever else the key holds, in any order the client applied it;
// Not configured leaves the user's own schedule.
TEST(PolicyMerge, RegistryStates) {
    // file is the input, and userDaily is the result expected when no policy touches the daily or
    // weekly; they hold the same values because the file then stands. The weekly stays in noDaily
    // and policyDaily, so those rows also show that a decision on the daily leaves its neighbour
    // alone.
    const Values file = {{"每天定时关机", "07:30"}, {"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:30"}};
    const Values userDaily = {{"每天定时关机", "07:30"}, {"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:30"}};
    const Values noDaily = {{"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:30"}};
    const Values policyDaily = {{"每天定时关机", "21:00"}, {"每周定时关机周几", "周五"}, {"每周定时关机时间", "18:30"}};
    // Key's third argument carries the DWORD state beside the value. State 1 needs a value that
    // reads, state 0 switches the kind off whatever the value holds, and with no state the value
    // decides by itself. A state stored as text is not taken for a number: it makes the kind
    // invalid, even beside a good time.
    const struct {
        const char* why;
        PolicyKey machine, user;
        Values expected;
        unsigned byPolicy, invalid;
    } cases[] = {
        {"Enabled", Key({{"每天定时关机", "21:00"}}, {}, {{"每天定时关机-策略", 1}}), {}, policyDaily, kD, 0},
        {"Disabled, its value empty", Key({{"每天定时关机", ""}}, {}, {{"每天定时关机-策略", 0}}), {}, noDaily, kD, 0},
        {"Disabled, its value deleted after the empty one", Key({}, {}, {{"每天定时关机-策略", 0}}), {}, noDaily, kD, 0},
        {"Disabled, its value stale from an earlier Enabled", Key({{"每天定时关机", "21:00"}}, {}, {{"每天定时关机-策略", 0}}),
         {}, noDaily, kD, 0},
        {"Disabled, a pair's values stale", Key({{"每周定时关机周几", "周一"}, {"每周定时关机时间", "09:00"}}, {},
                                                 {{"每周定时关机-策略", 0}}),
         {}, {{"每天定时关机", "07:30"}}, kW, 0},
        {"Not configured: nothing in the key", Key({}), {}, userDaily, 0, 0},
        {"the first template's Disabled: the value empty", Key({{"每天定时关机", ""}}), {}, noDaily, kD, 0},
        {"the first template's Enabled", Key({{"每天定时关机", "21:00"}}), {}, policyDaily, kD, 0},
        {"Enabled without its value: invalid", Key({}, {}, {{"每天定时关机-策略", 1}}), {}, noDaily, kD, kD},
        {"a state written as text by hand: invalid", Key({{"每天定时关机-策略", "0"}, {"每天定时关机", "21:00"}}), {}, noDaily,
         kD, kD},
        {"the machine's Disabled beats the user's Enabled", Key({}, {}, {{"每天定时关机-策略", 0}}),
         Key({{"每天定时关机", "21:00"}}, {}, {{"每天定时关机-策略", 1}}), noDaily, kD, 0},
        {"the machine's Enabled beats the user's Disabled", Key({{"每天定时关机", "21:00"}}, {}, {{"每天定时关机-策略", 1}}),
         Key({}, {}, {{"每天定时关机-策略", 0}}), policyDaily, kD, 0},
        {"the user's Disabled where the machine says nothing", Key({}), Key({}, {}, {{"每天定时关机-策略", 0}}), noDaily, kD,
         0},
        // Windows matches registry names whatever the letters' case; so does the settings file.
        {"a name in other letter case", Key({{"每次开机x分钟关机", "30"}}), {}, Values{{"每天定时关机", "07:30"},
                                                                                   {"每周定时关机周几", "周五"},
                                                                                   {"每周定时关机时间", "18:30"},
                                                                                   {"每次开机X分钟关机", "30"}},
         kB, 0},
        {"a state in other letter case", Key({}, {}, {{"每次开机x分钟关机-策略", 0}}), {}, userDaily, kB, 0},
        // What a key that cannot be read says is unknown: every kind off, as values that do not read.
        {"the machine's key unreadable", Unreadable(), {}, {}, kO | kD | kW | kM | kB, kO | kD | kW | kM | kB},
        {"the user's key unreadable beside the machine's Enabled",
         Key({{"每天定时关机", "21:00"}}, {}, {{"每天定时关机-策略", 1}}), Unreadable(), {{"每天定时关机", "21:00"}},
         kO | kD | kW | kM | kB, kO | kW | kM | kB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const EffectiveSchedules merged =
            MergePolicy(PowerAction::Shutdown, {c.machine, c.user}, File(PowerAction::Shutdown, file));
        EXPECT_EQ(merged.set, AsFile(PowerAction::Shutdown, c.expected));
        EXPECT_EQ(Bits(merged.byPolicy), c.byPolicy);
        // In the last row the machine's Enabled still settles the daily at 21:00, and the user's
        // unreadable key takes the other four kinds. byPolicy is then 31, all five bits, and
        // invalid is 31 - 2 = 29.
        EXPECT_EQ(Bits(merged.invalid), c.invalid);
    }
}

TEST(PolicyMerge, AllowCancel) {
    // An empty optional means the key has no such value, which is not the same as 0: it passes the
    // question on, and with no answer from either key cancelling is allowed. 4294967295 would be
    // -1 as a signed 32-bit number, so that row holds the merge to "anything but 0 allows".
    const struct {
        const char* why;
        std::optional<std::uint32_t> machine, user;
        bool mayCancel;
    } cases[] = {
        {"neither says: allowed", {}, {}, true},
        {"machine 0", 0u, {}, false},
        {"user 0", {}, 0u, false},
        {"machine 1 beats user 0", 1u, 0u, true},
        {"machine 0 beats user 1", 0u, 1u, false},
        {"another number allows, as a policy switch reads", 2u, {}, true},
        {"the largest DWORD allows", {}, 4294967295u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ActionPolicy policy;
        // The number goes straight into a default-made key instead of through Key, so present
        // keeps its default here.
        if (c.machine) policy.machine.numbers.emplace_back("允许取消", *c.machine);
        if (c.user) policy.user.numbers.emplace_back("允许取消", *c.user);
        EXPECT_EQ(MergePolicy(PowerAction::Restart, policy, File(PowerAction::Restart, {})).userMayCancel,
                  c.mayCancel);
    }
}

// 睡眠方式: the machine's, else the user's, overrules the file's mode where it reads 睡眠 or 休眠; any other
// value leaves the file's, and only the sleep key has one.
TEST(PolicyMerge, SleepMode) {
    // Unlike a schedule, a mode that does not read is passed over instead of blocking what comes
    // after it. With the value under otherTypes in the machine's key, the user's 休眠 still counts,
    // and an empty text does not switch anything off but leaves the file's mode.
    const struct {
        const char* why;
        Values machine, user;
        std::vector<std::string> machineOther;
        const char* file;  // the file's 睡眠方式
        bool byPolicy, hibernate;
    } cases[] = {
        {"none: the file's", {}, {}, {}, "休眠", false, true},
        {"machine 休眠 over the file's 睡眠", {{"睡眠方式", "休眠"}}, {}, {}, "睡眠", true, true},
        {"user 睡眠 over the file's 休眠", {}, {{"睡眠方式", "睡眠"}}, {}, "休眠", true, false},
        {"machine beats user", {{"睡眠方式", "睡眠"}}, {{"睡眠方式", "休眠"}}, {}, "", true, false},
        {"blanks around it", {{"睡眠方式", " 休眠 "}}, {}, {}, "", true, true},
        {"another text: the user's", {{"睡眠方式", "hibernate"}}, {}, {}, "休眠", false, true},
        {"another type in the machine's, the user's text counts", {}, {{"睡眠方式", "休眠"}}, {"睡眠方式"}, "", true, true},
        {"empty", {{"睡眠方式", ""}}, {}, {}, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ActionPolicy policy;
        policy.machine = Key(c.machine, c.machineOther);
        policy.user = Key(c.user);
        // An empty c.file reads the same as a file without the value, because File answers both
        // with an empty string.
        const EffectiveSchedules e = MergePolicy(PowerAction::Sleep, policy, File(PowerAction::Sleep, {{"睡眠方式", c.file}}));
        // Hibernate alone cannot show where the mode came from: the first row and the "another
        // type" row both end in hibernation, one by the file and the other by policy.
        EXPECT_EQ(e.modeByPolicy, c.byPolicy);
        EXPECT_EQ(e.set.Hibernate, c.hibernate);
    }
    // A readable 休眠 in the shutdown key must have no effect, since that action has no mode to
    // overrule.
    ActionPolicy shutdown;
    shutdown.machine = Key({{"睡眠方式", "休眠"}});
    EXPECT_FALSE(MergePolicy(PowerAction::Shutdown, shutdown, File(PowerAction::Shutdown, {})).modeByPolicy);
}

// Written another way than a DWORD (a `reg add` without /t REG_DWORD writes text): a whole number reads as
// the DWORD would; a value that cannot be read forbids, never lets the user cancel what it may forbid.
TEST(PolicyMerge, AllowCancelWrittenAnotherWay) {
    // Here an unreadable value blocks, the opposite of the sleep mode: empty text, words, a signed
    // number and a foreign type each forbid cancelling, although a missing value would allow it.
    const struct {
        const char* why;
        const char* text;  // nullptr: of a type that is neither text nor a DWORD
        bool mayCancel;
    } cases[] = {
        {"text 0 forbids", "0", false},
        {"text 1 allows", "1", true},
        {"text 00 forbids", "00", false},
        {"text 2 allows, as the number would", "2", true},
        {"blanks around are read past", " 0 ", false},
        {"empty forbids", "", false},
        {"words forbid", "否", false},
        {"a sign is not a whole number", "-1", false},
        {"a binary or other type forbids", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ActionPolicy policy;
        // nullptr selects the other-type path, where just the name is recorded; an empty string is
        // still text and takes the first branch.
        if (c.text) {
            policy.machine.values.emplace_back("允许取消", c.text);
        } else {
            policy.machine.otherTypes.push_back("允许取消");
        }
        EXPECT_EQ(MergePolicy(PowerAction::Restart, policy, File(PowerAction::Restart, {})).userMayCancel,
                  c.mayCancel);
    }
    // The machine's unreadable value is the machine's word: the user's 1 does not undo it.
    ActionPolicy both;
    // "x" is no whole number, so the machine forbids, and the search must end there instead of
    // going on to the user's 1.
    both.machine.values.emplace_back("允许取消", "x");
    both.user.numbers.emplace_back("允许取消", 1u);
    EXPECT_FALSE(MergePolicy(PowerAction::Restart, both, File(PowerAction::Restart, {})).userMayCancel);
    // A key that cannot be read may hold a 0; the machine's readable 1 still comes first.
    for (const bool machineSays : {false, true}) {
        SCOPED_TRACE(machineSays ? "the machine's 1, the user's key unreadable" : "the user's key unreadable");
        ActionPolicy policy;
        if (machineSays) policy.machine = Key({}, {}, {{"允许取消", 1u}});
        policy.user = Unreadable();
        // The expected answer equals machineSays: with no word from the machine the unreadable
        // user key forbids, and with the machine's 1 the user's key no longer matters.
        EXPECT_EQ(MergePolicy(PowerAction::Restart, policy, File(PowerAction::Restart, {})).userMayCancel, machineSays);
    }
}

}  // namespace
}  // namespace ts
