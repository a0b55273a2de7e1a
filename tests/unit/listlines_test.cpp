/*
 * Pins down, character by character, the text that ScheduleListLines builds from a ScheduleSet, a
 * power action and a current time. Each test fills a set through AllFive or With, passes a fixed
 * time so that results don't depend on the real clock, and compares whole strings. A line is a
 * lead of date, day, time or minutes, filled with blanks, then a suffix in parentheses that names
 * the kind and the action, then possibly a mark that the entry will not fire. The tests share only
 * constants and fresh sets, so they can run in any order.
 */
#include "schedule/listlines.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace ts {
namespace {

// Spells padding out as a count, since a wrong number of blanks in a long literal is hard to see.
// A blank is one byte, one character and one column, so the count holds in each of those measures.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Before every one-off below but the past ones: a Thursday.
const LocalDateTime kNow{2018, 5, 10, 12, 0, 30};

// Written with full-width parentheses, unlike the suffix before it, so searching a line for an
// ASCII '(' finds the suffix and not this mark.
const std::string kNever = "（不会执行）";
const std::string kPassed = "（已过）";

// One valid entry of each kind, so every line appears and none carries a mark at kNow. Tests that
// need a variation change their own copy.
ScheduleSet AllFive() {
    ScheduleSet s;
    s.OnceDate = "2018-05-22";
    s.OnceTime = "23:00";
    s.DailyTime = "07:30";
    s.WeeklyDayName = "周五";
    // Days count from Sunday as 1, so Friday is 6; the edge cases below likewise pair 周一 with 2
    // and 周三 with 4. Name and number are separate fields and must be set to agree.
    s.WeeklyDay = 6;
    s.WeeklyTime = "18:00";
    s.MonthlyDay = 15;
    s.MonthlyTime = "09:05";
    s.BootMinutes = 480;
    return s;
}

// The lead is filled to 20 characters: "2018-05-22 23:00" has 16 and takes 4 blanks, "周五 18:00"
// has 8 and takes 12. The blanks written next to the parenthesis belong to the suffix: two for
// one-off, daily and boot, none for weekly, one for monthly.
TEST(ListLines, AllFiveKindsInOrderWithExactBlanks) {
    const std::vector<std::string> shutdown = {
        "2018-05-22 23:00" + Blanks(4) + "  (定时关机)",
        "07:30" + Blanks(15) + "  (每天定时关机)",
        "周五 18:00" + Blanks(12) + "(每周定时关机)",
        "15号 09:05" + Blanks(11) + " (每月定时关机)",
        "480" + Blanks(17) + "  (每次开机480分钟关机)",
    };
    const std::vector<std::string> restart = {
        "2018-05-22 23:00" + Blanks(4) + "  (定时重启)",
        "07:30" + Blanks(15) + "  (每天定时重启)",
        "周五 18:00" + Blanks(12) + "(每周定时重启)",
        "15号 09:05" + Blanks(11) + " (每月定时重启)",
        "480" + Blanks(17) + "  (每次开机480分钟重启)",
    };
    EXPECT_EQ(ScheduleListLines(AllFive(), PowerAction::Shutdown, kNow), shutdown);
    EXPECT_EQ(ScheduleListLines(AllFive(), PowerAction::Restart, kNow), restart);
    // A sleep names its mode, 睡眠 or 休眠, on every line.
    ScheduleSet hibernate = AllFive();
    hibernate.Hibernate = true;
    // Only the first pair names its type; the list's element type is deduced from it, which lets
    // the second be plain braces.
    for (const auto& [set, verb] : {std::pair<ScheduleSet, std::string>{AllFive(), "睡眠"}, {hibernate, "休眠"}}) {
        std::vector<std::string> lines = restart;
        // The expected sleep lines are the restart lines with the verb swapped. Both rfind and
        // replace work in bytes, so the length comes from the verb's own size() and not from its
        // two characters.
        for (std::string& line : lines) line.replace(line.rfind("重启"), std::string("重启").size(), verb);
        EXPECT_EQ(ScheduleListLines(set, PowerAction::Sleep, kNow), lines);
    }
}

// In the list font a Chinese character is two columns wide; the suffixes' blanks make every
// opening parenthesis fall in column 23.
TEST(ListLines, ParenthesisInOneColumn) {
    for (const std::string& line : ScheduleListLines(AllFive(), PowerAction::Shutdown, kNow)) {
        SCOPED_TRACE(line);
        std::size_t columns = 0;
        // Walks whole UTF-8 characters, not bytes, and stops at the suffix's parenthesis. Bytes of
        // a multi-byte character are all 0x80 or above, so none can be mistaken for '('.
        for (std::size_t i = 0; i < line.size() && line[i] != '(';) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            // The lead byte gives the character's length: below 0x80 one byte, below 0xE0 two,
            // below 0xF0 three, otherwise four. Anything longer than one byte is counted as two
            // columns.
            std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            columns += len == 1 ? 1 : 2;
            i += len;
        }
        // For the weekly line, 周五 gives 4 columns, " 18:00" gives 6 and the fill 12, which makes
        // 22. The monthly line has one wide character, so it reaches 21 and its suffix adds the
        // last blank.
        EXPECT_EQ(columns, 22u);
    }
}

// A default ScheduleSet has to mean that every kind is off, since With and the tests below start
// from one and expect lines only for what they set.
TEST(ListLines, StartUpStateGivesNoLines) {
    EXPECT_TRUE(ScheduleListLines(ScheduleSet(), PowerAction::Shutdown, kNow).empty());
    EXPECT_TRUE(ScheduleListLines(ScheduleSet(), PowerAction::Restart, kNow).empty());
}

struct LineCase {
    const char* name;
    ScheduleSet set;
    PowerAction action;
    std::vector<std::string> lines;
};

// Takes a plain function pointer, so the lambdas passed in can't capture anything. Fields that a
// case doesn't mention keep their defaults, which some cases rely on, such as the monthly day 0.
ScheduleSet With(void (*edit)(ScheduleSet&)) {
    ScheduleSet s;
    edit(s);
    return s;
}

TEST(ListLines, EdgeCases) {
    // Which field brings a line into being differs by kind. A one-off with a date but no time is
    // listed and marked, while a weekly name or a monthly day without a time gives no line. Any
    // non-zero boot minutes are listed, even negative ones.
    const LineCase cases[] = {
        {"one-off without time", With([](ScheduleSet& s) { s.OnceDate = "2018-05-22"; }),
         PowerAction::Shutdown, {"2018-05-22" + Blanks(10) + "  (定时关机)" + kNever}},
        {"weekday name cut to two characters",
         With([](ScheduleSet& s) { s.WeeklyDayName = "周三上午"; s.WeeklyDay = 4; s.WeeklyTime = "08:00"; }),
         PowerAction::Shutdown, {"周三 08:00" + Blanks(12) + "(每周定时关机)"}},
        {"unrecognised weekday still listed",
         With([](ScheduleSet& s) { s.WeeklyDayName = "星期三"; s.WeeklyTime = "08:00"; }),
         PowerAction::Restart, {"星期 08:00" + Blanks(12) + "(每周定时重启)" + kNever}},
        {"weekly name without time has no line",
         With([](ScheduleSet& s) { s.WeeklyDayName = "周一"; s.WeeklyDay = 2; }),
         PowerAction::Shutdown, {}},
        {"monthly day 0", With([](ScheduleSet& s) { s.MonthlyTime = "09:05"; }),
         PowerAction::Shutdown, {"0号 09:05" + Blanks(12) + " (每月定时关机)" + kNever}},
        {"monthly day without time has no line", With([](ScheduleSet& s) { s.MonthlyDay = 5; }),
         PowerAction::Shutdown, {}},
        {"negative boot minutes", With([](ScheduleSet& s) { s.BootMinutes = -5; }),
         PowerAction::Shutdown, {"-5" + Blanks(18) + "  (每次开机-5分钟关机)" + kNever}},
        {"widest boot minutes", With([](ScheduleSet& s) { s.BootMinutes = INT32_MIN; }),
         PowerAction::Restart, {"-2147483648" + Blanks(9) + "  (每次开机-2147483648分钟重启)" + kNever}},
        {"hand-edited forms are normalised",
         With([](ScheduleSet& s) {
             // Each readable form is redrawn in the standard one: 2024/5/1 becomes 2024-05-01, 9:5
             // becomes 09:05, seconds and outer blanks are dropped, and 6:00 PM becomes 18:00. The
             // date is later than kNow, so no mark follows.
             s.OnceDate = "2024/5/1";
             s.OnceTime = "9:5";
             s.DailyTime = " 07:30:45 ";
             s.WeeklyDayName = "周五";
             s.WeeklyDay = 6;
             s.WeeklyTime = "6:00 PM";
         }),
         PowerAction::Shutdown,
         {"2024-05-01 09:05" + Blanks(4) + "  (定时关机)", "07:30" + Blanks(15) + "  (每天定时关机)",
          "周五 18:00" + Blanks(12) + "(每周定时关机)"}},
        // Unreadable texts are shown as stored; a long one is cut where the line rules cut.
        {"unreadable texts shown as stored",
         With([](ScheduleSet& s) {
             s.OnceDate = "明天";
             s.OnceTime = "25:00";
             s.DailyTime = "noon";
             s.MonthlyDay = 1;
             // "1号 " takes 3 of the lead's 20 characters, which leaves 17 for the time, so the
             // text ends at "unrea".
             s.MonthlyTime = "a very long unreadable time";
         }),
         PowerAction::Shutdown,
         {"明天 25:00" + Blanks(12) + "  (定时关机)" + kNever, "noon" + Blanks(16) + "  (每天定时关机)" + kNever,
          "1号 a very long unrea (每月定时关机)" + kNever}},
        {"short unreadable date is padded to ten in the restart list",
         With([](ScheduleSet& s) { s.OnceDate = "明天"; s.OnceTime = "23:00"; }),
         PowerAction::Restart, {"明天" + Blanks(8) + " 23:00" + Blanks(4) + "  (定时重启)" + kNever}},
        {"long unreadable date cut to ten",
         With([](ScheduleSet& s) { s.OnceDate = "2024-05-01x"; s.OnceTime = "23:00"; }),
         PowerAction::Shutdown, {"2024-05-01 23:00" + Blanks(4) + "  (定时关机)" + kNever}},
        {"impossible date shown as stored",
         With([](ScheduleSet& s) { s.OnceDate = "2023-02-29"; s.OnceTime = "23:00"; }),
         PowerAction::Shutdown, {"2023-02-29 23:00" + Blanks(4) + "  (定时关机)" + kNever}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = ScheduleListLines(c.set, c.action, kNow);
        EXPECT_EQ(lines, c.lines);
    }
}

// Expected lines here are full literals, marks included, and each case yields at most one line.
struct MarkCase {
    const char* why;
    ScheduleSet set;
    PowerAction action;
    const char* line;  // "" for no line
};

// A value that can never fire keeps its line and gets a mark after it; one that fires, however odd,
// stays exactly as drawn. The one-offs are measured against this minute, 12:00 on 7 May 2026.
TEST(ListLines, MarksWhatWillNotFire) {
    // The 30 seconds matter: a one-off at 12:00 is already half a minute old yet must stay
    // unmarked, so the comparison has to go by minute and not by second.
    const LocalDateTime now{2026, 5, 7, 12, 0, 30};
    const MarkCase cases[] = {
        {"24:00 is no time", With([](ScheduleSet& s) { s.DailyTime = "24:00"; }), PowerAction::Shutdown,
         "24:00                 (每天定时关机)（不会执行）"},
        {"30 February is no date",
         With([](ScheduleSet& s) { s.OnceDate = "2027-02-30"; s.OnceTime = "23:00"; }), PowerAction::Shutdown,
         "2027-02-30 23:00      (定时关机)（不会执行）"},
        {"a weekday name not among the seven",
         With([](ScheduleSet& s) { s.WeeklyDayName = "星期五"; s.WeeklyTime = "18:00"; }), PowerAction::Shutdown,
         "星期 18:00            (每周定时关机)（不会执行）"},
        {"day 32", With([](ScheduleSet& s) { s.MonthlyDay = 32; s.MonthlyTime = "08:00"; }), PowerAction::Shutdown,
         "32号 08:00            (每月定时关机)（不会执行）"},
        {"12:60 is no time", With([](ScheduleSet& s) { s.DailyTime = "12:60"; }), PowerAction::Restart,
         "12:60                 (每天定时重启)（不会执行）"},
        {"a one-off in a past year",
         With([](ScheduleSet& s) { s.OnceDate = "2020-01-01"; s.OnceTime = "08:00"; }), PowerAction::Restart,
         "2020-01-01 08:00      (定时重启)（已过）"},
        {"a one-off a minute ago", With([](ScheduleSet& s) { s.OnceDate = "2026-05-07"; s.OnceTime = "11:59"; }),
         PowerAction::Shutdown, "2026-05-07 11:59      (定时关机)（已过）"},
        {"a one-off yesterday, at a later hour",
         With([](ScheduleSet& s) { s.OnceDate = "2026-05-06"; s.OnceTime = "23:00"; }), PowerAction::Shutdown,
         "2026-05-06 23:00      (定时关机)（已过）"},
        {"a one-off in this minute still fires",
         With([](ScheduleSet& s) { s.OnceDate = "2026-05-07"; s.OnceTime = "12:00"; }), PowerAction::Shutdown,
         "2026-05-07 12:00      (定时关机)"},
        {"a one-off a minute ahead", With([](ScheduleSet& s) { s.OnceDate = "2026-05-07"; s.OnceTime = "12:01"; }),
         PowerAction::Shutdown, "2026-05-07 12:01      (定时关机)"},
        {"a one-off tomorrow, at an earlier hour",
         With([](ScheduleSet& s) { s.OnceDate = "2026-05-08"; s.OnceTime = "08:00"; }), PowerAction::Shutdown,
         "2026-05-08 08:00      (定时关机)"},
        {"a past date that does not read never fires rather than passed",
         With([](ScheduleSet& s) { s.OnceDate = "2020-02-30"; s.OnceTime = "08:00"; }), PowerAction::Shutdown,
         "2020-02-30 08:00      (定时关机)（不会执行）"},
        {"the 31st, which some months lack, fires in the others",
         With([](ScheduleSet& s) { s.MonthlyDay = 31; s.MonthlyTime = "08:00"; }), PowerAction::Shutdown,
         "31号 08:00            (每月定时关机)"},
        {"minutes above the dialog's range fire", With([](ScheduleSet& s) { s.BootMinutes = 30000; }),
         PowerAction::Shutdown, "30000                 (每次开机30000分钟关机)"},
        {"0 minutes is off and has no line", With([](ScheduleSet& s) { s.BootMinutes = 0; }), PowerAction::Shutdown,
         ""},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::string> lines = ScheduleListLines(c.set, c.action, now);
        // Tests the first character of the expected text; an empty one means that the whole result
        // must be an empty list, not a list holding an empty string.
        EXPECT_EQ(lines, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST(ListLines, SameLinesEachTime) {
    ScheduleSet s = AllFive();
    EXPECT_EQ(ScheduleListLines(s, PowerAction::Restart, kNow), ScheduleListLines(s, PowerAction::Restart, kNow));
}

// Leads shorter than 20 characters are filled and longer ones cut, by characters and not bytes.
// The 22 Chinese characters take 66 bytes and must come out as 20 characters in 60 bytes, with
// none split.
TEST(ListLines, LeadPartIsTwentyCharactersWhateverTheScript) {
    for (const char* lead : {"", "周五", "一二三四五六七八九十一二三四五六七八九十一二", "12345678901234567890123"}) {
        std::string line = ListLine(ScheduleKind::Daily, PowerAction::Shutdown, lead);
        std::string suffix = "  (每天定时关机)";
        // Stops the test if the line is shorter than the suffix, because the unsigned subtraction
        // below would otherwise wrap round and substr would throw.
        ASSERT_GE(line.size(), suffix.size());
        EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix);
        EXPECT_EQ(Utf8Length(line.substr(0, line.size() - suffix.size())), 20u) << lead;
    }
}

// A kind an administrator set to a value that does not read is listed in its place as invalid, for every
// kind; the file's own value of that kind is not listed, as it does not fire either.
TEST(ListLines, InvalidPolicyValuesAreListedAsSuch) {
    ScheduleSet set = AllFive();
    set.DailyTime.clear();  // a policy that does not read leaves its kind off
    // One flag for each kind, indexed by the ScheduleKind value; the zero initialiser leaves the
    // other kinds to be listed normally.
    bool invalid[kScheduleKinds] = {};
    invalid[static_cast<int>(ScheduleKind::Daily)] = true;
    // Lies before the one-off of 22 May 2018, so the first line is expected without a mark.
    const LocalDateTime now{2018, 5, 1, 12, 0, 0};
    std::vector<std::string> lines = ScheduleListLines(set, PowerAction::Shutdown, now, invalid);
    // Has to be an ASSERT, as the checks below index into the vector and would read past its end
    // if lines were absent.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "由管理员设置：无效    (每天定时关机)");
    EXPECT_EQ(lines[0], ListLine(ScheduleKind::Once, PowerAction::Shutdown, "2018-05-22 23:00"));
    for (bool& kind : invalid) kind = true;
    // With an empty set, the lines can come from the flags alone.
    lines = ScheduleListLines(ScheduleSet(), PowerAction::Restart, now, invalid);
    // The nine wide characters of the notice fill 18 columns, and two blanks bring it to 20; the
    // suffix then adds its own two, none or one. The boot line has no usable number, so X stands
    // in place of the minutes.
    const std::vector<std::string> all = {
        "由管理员设置：无效    (定时重启)",   "由管理员设置：无效    (每天定时重启)",
        "由管理员设置：无效  (每周定时重启)", "由管理员设置：无效   (每月定时重启)",
        "由管理员设置：无效    (每次开机X分钟重启)",
    };
    EXPECT_EQ(lines, all);
}

}  // namespace
}  // namespace ts
