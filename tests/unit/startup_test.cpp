/*
 * Checks how the command line is read. ArgumentText cuts off the program's name and StartsHidden
 * judges what is left; ReadMinutesCommand takes such argument text and answers None, Set or
 * Refused. A first word that is no command name gives None, so other arguments keep their own
 * meaning. A known name followed by anything but a single number from 1 to 1440 is Refused, with a
 * message that says why.
 */
#include "mainwindow/startup.h"

#include <gtest/gtest.h>

namespace ts {
namespace {

// The argument is expected as typed, trailing blanks included. Only the exact text "/s" starts
// hidden, so "/S" and "/s " do not.
struct ArgCase {
    const char* commandLine;
    const char* argument;
    bool hidden;
};

TEST(Startup, ArgumentTextAndHiddenStart) {
    // A quoted name ends at its closing quote, even with no blank after it; an unquoted one ends
    // at the first blank. Blanks before the argument are dropped. Without a closing quote the rest
    // of the line belongs to the name, which leaves an empty argument.
    const ArgCase cases[] = {
        {"TimedShutdown.exe", "", false},
        {"TimedShutdown.exe /s", "/s", true},
        {"TimedShutdown.exe    /s", "/s", true},
        {"TimedShutdown.exe\t/s", "/s", true},
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe\" /s", "/s", true},
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe\"/s", "/s", true},
        {"C:\\Tools\\TimedShutdown.exe /S", "/S", false},
        {"C:\\Tools\\TimedShutdown.exe /s ", "/s ", false},
        {"C:\\Tools\\TimedShutdown.exe /s x", "/s x", false},
        {"C:\\Tools\\TimedShutdown.exe -s", "-s", false},
        {"\"C:\\unterminated /s", "", false},
    };
    for (const ArgCase& c : cases) {
        SCOPED_TRACE(c.commandLine);
        std::string arg = ArgumentText(c.commandLine);
        EXPECT_EQ(arg, c.argument);
        EXPECT_EQ(StartsHidden(arg), c.hidden);
    }
}

// The command that sets a one-off from now, and every argument that is not that command.
TEST(Startup, MinutesCommand) {
    using Kind = MinutesCommand::Kind;
    constexpr PowerAction kShut = PowerAction::Shutdown;
    constexpr PowerAction kRe = PowerAction::Restart;
    struct Case {
        const char* arguments;
        Kind kind;
        PowerAction action;
        // Stays 0 unless the kind is Set, so a refused 1441 is not handed on as a number.
        int minutes;
        // Empty unless the kind is Refused.
        const char* problem;
    };
    // Words are judged by their place: the first picks the command, the second must be digits
    // alone, and all that follows is quoted back together, as in 分钟 后. An empty pair of quotes
    // still counts as a word, so it is refused as a bad number, not as a missing one. The twenty
    // nines do not fit in 64 bits and must be refused, not wrapped round to some other value.
    const Case cases[] = {
        // Each name of the two commands, the letters in any case.
        {"/关机 90", Kind::Set, kShut, 90, ""},
        {"/重启 90", Kind::Set, kRe, 90, ""},
        {"/shutdown 90", Kind::Set, kShut, 90, ""},
        {"/Restart 90", Kind::Set, kRe, 90, ""},
        {"/SHUTDOWN 1", Kind::Set, kShut, 1, ""},
        {"/关机 1440", Kind::Set, kShut, 1440, ""},
        // Blanks between and around the words: tabs, several, the ideographic space.
        {"/关机\t  90  ", Kind::Set, kShut, 90, ""},
        {"/重启\xE3\x80\x80" "30", Kind::Set, kRe, 30, ""},
        // Full-width digits, as a Chinese input method types them, and leading zeros.
        {"/关机 \xEF\xBC\x99\xEF\xBC\x90", Kind::Set, kShut, 90, ""},
        {"/关机 0090", Kind::Set, kShut, 90, ""},
        // Written wrong: refused with what is wrong.
        {"/关机", Kind::Refused, kShut, 0, "没有写分钟数。"},
        {"/重启   ", Kind::Refused, kRe, 0, "没有写分钟数。"},
        {"/关机 0", Kind::Refused, kShut, 0, "“0”不是 1 到 1440 之间的整数。"},
        {"/关机 1441", Kind::Refused, kShut, 0, "“1441”不是 1 到 1440 之间的整数。"},
        {"/关机 99999999999999999999", Kind::Refused, kShut, 0, "“99999999999999999999”不是 1 到 1440 之间的整数。"},
        {"/关机 -5", Kind::Refused, kShut, 0, "“-5”不是 1 到 1440 之间的整数。"},
        {"/关机 +5", Kind::Refused, kShut, 0, "“+5”不是 1 到 1440 之间的整数。"},
        {"/关机 1.5", Kind::Refused, kShut, 0, "“1.5”不是 1 到 1440 之间的整数。"},
        {"/关机 abc", Kind::Refused, kShut, 0, "“abc”不是 1 到 1440 之间的整数。"},
        {"/关机 90分钟", Kind::Refused, kShut, 0, "“90分钟”不是 1 到 1440 之间的整数。"},
        {"/关机 1,440", Kind::Refused, kShut, 0, "“1,440”不是 1 到 1440 之间的整数。"},
        {"/关机 90 /s", Kind::Refused, kShut, 0, "分钟数后面多了“/s”。"},
        {"/重启 90 分钟 后", Kind::Refused, kRe, 0, "分钟数后面多了“分钟 后”。"},
        // Quoted as a script quotes its arguments, read as every Windows program reads them.
        {"/关机 \"12\"", Kind::Set, kShut, 12, ""},
        {"\"/关机\" 90", Kind::Set, kShut, 90, ""},
        {"\"/重启\" \"90\"", Kind::Set, kRe, 90, ""},
        {"/关机 \"\"", Kind::Refused, kShut, 0, "“”不是 1 到 1440 之间的整数。"},
        {"/关机 \"9 0\"", Kind::Refused, kShut, 0, "“9 0”不是 1 到 1440 之间的整数。"},
        {"/关机 \"90", Kind::Set, kShut, 90, ""},
        {"/关机 9\\\"0", Kind::Refused, kShut, 0, "“9\"0”不是 1 到 1440 之间的整数。"},
        // Not the command: the arguments keep their meaning.
        {"", Kind::None, kShut, 0, ""},
        {"/s", Kind::None, kShut, 0, ""},
        {"/s /关机 90", Kind::None, kShut, 0, ""},
        {"/关机90", Kind::None, kShut, 0, ""},
        {"-shutdown 90", Kind::None, kShut, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const MinutesCommand command = ReadMinutesCommand(c.arguments);
        EXPECT_EQ(command.kind, c.kind);
        // With None the action has no meaning and is not compared, but minutes and problem must
        // still be 0 and empty.
        if (c.kind != Kind::None) {
            EXPECT_EQ(command.action, c.action);
        }
        EXPECT_EQ(command.minutes, c.minutes);
        EXPECT_EQ(command.problem, c.problem);
    }
}

// Both modes give PowerAction::Sleep and differ in the hibernate flag alone, so code that looks
// only at the action cannot tell which was asked for.
TEST(Startup, SleepCommandsNameTheirMode) {
    struct Case {
        const char* arguments;
        bool hibernate;
        int minutes;
    };
    // The literal is split after \x80 because a hex escape takes in every hex digit that follows,
    // and the 60 would become part of it.
    const Case cases[] = {
        {"/睡眠 5", false, 5},      {"/sleep 5", false, 5},       {"/SLEEP\xE3\x80\x80" "60", false, 60},
        {"/休眠 30", true, 30},     {"/hibernate 30", true, 30},  {"/Hibernate 1440", true, 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const MinutesCommand command = ReadMinutesCommand(c.arguments);
        EXPECT_EQ(command.kind, MinutesCommand::Kind::Set);
        EXPECT_EQ(command.action, PowerAction::Sleep);
        EXPECT_EQ(command.hibernate, c.hibernate);
        EXPECT_EQ(command.minutes, c.minutes);
    }
    // Written wrong, refused as the others are.
    const MinutesCommand wrong = ReadMinutesCommand("/休眠 0");
    EXPECT_EQ(wrong.kind, MinutesCommand::Kind::Refused);
    EXPECT_EQ(wrong.problem, "“0”不是 1 到 1440 之间的整数。");
    // An unknown name is None, not Refused, even with a valid number after it.
    EXPECT_EQ(ReadMinutesCommand("/suspend 5").kind, MinutesCommand::Kind::None);
}

}  // namespace
}  // namespace ts
