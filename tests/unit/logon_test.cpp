#include "registry/logon.h"

#include <gtest/gtest.h>


namespace ts {
namespace {

using namespace std::string_literals;

TEST(Logon, CommandLineQuotesThePath) {
    const struct {
        const char* dir;
        const char* file;
        const char* line;
    } cases[] = {
        {"D:\\Tools", "TimedShutdown.exe", "\"D:\\Tools\\TimedShutdown.exe\" /s"},
        {"D:\\", "sched.exe", "\"D:\\sched.exe\" /s"},  // drive root: no doubled backslash
        {"C:\\Program Files\\Tools", "sched.exe", "\"C:\\Program Files\\Tools\\sched.exe\" /s"},
        {"C:\\工具", "定时关机.EXE", "\"C:\\工具\\定时关机.exe\" /s"},
        {"D:\\Tools", "my.tool.exe", "\"D:\\Tools\\my.tool.exe\" /s"},
        {"D:\\Tools", "sched", "\"D:\\Tools\\sched.exe\" /s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LogonCommandLine(c.dir, c.file), c.line);
    }
}

TEST(Logon, EntryMatchesOnlyThisCopy) {
    const char* dir = "C:\\Program Files\\Tools";
    const char* file = "TimedShutdown.exe";
    const struct {
        std::string entry;
        bool matches;
    } cases[] = {
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe\" /s", true},
        {"C:\\Program Files\\Tools\\TimedShutdown.exe /s", true},  // the older unquoted form
        {"  \"C:\\Program Files\\Tools\\TimedShutdown.exe\" /s  ", true},
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe\" /s\0junk"s, true},
        {"C:\\Program Files\\Tools\\TimedShutdown.exe /s\0junk"s, true},
        // Windows finds a file whatever the case of its path's letters: started through another spelling,
        // the copy is the same.
        {"\"c:\\program files\\tools\\timedshutdown.exe\" /s", true},
        {"C:\\PROGRAM FILES\\Tools\\TimedShutdown.EXE /s", true},
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe\" /S", false},  // /S starts the window shown
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe /s", false},
        {"C:\\Program Files\\Tools\\TimedShutdown.exe\" /s", false},
        {"\"C:\\Program Files\\Tools\\TimedShutdowm.exe\" /s", false},
        {"\"D:\\Other\\TimedShutdown.exe\" /s", false},
        {"\"C:\\Program Files\\Tools\\Renamed.exe\" /s", false},
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe\"", false},
        {"\"C:\\Program Files\\Tools\\TimedShutdown.exe\"  /s", false},
        {"\t\"C:\\Program Files\\Tools\\TimedShutdown.exe\" /s", false},  // only spaces are trimmed
        {"\0\"C:\\Program Files\\Tools\\TimedShutdown.exe\" /s"s, false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(LogonEntryMatches(c.entry, dir, file), c.matches);
    }
}

TEST(Logon, EntryMatchesInADriveRoot) {
    EXPECT_TRUE(LogonEntryMatches("\"D:\\sched.exe\" /s", "D:\\", "sched.exe"));
    EXPECT_TRUE(LogonEntryMatches("D:\\sched.exe /s", "D:\\", "sched.exe"));
    EXPECT_FALSE(LogonEntryMatches("D:\\\\sched.exe /s", "D:\\", "sched.exe"));
}

// Where Windows looks at logon: the user's Run key (one for 32- and 64-bit programs), the machine's in
// each registry view, and the Startup Approved key of each, which Explorer keeps in the 64-bit view.
TEST(Logon, PlacesPerSystem) {
    const char* run = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
    const char* run32 = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32";
    const struct {
        bool windows64;
        std::vector<LogonPlace> places;
    } cases[] = {
        {true,
         {{false, RegistryView::Own, run}, {true, RegistryView::Bits64, run}, {true, RegistryView::Bits32, run32}}},
        // One view, and Task Manager has no Run32 there.
        {false, {{false, RegistryView::Own, run}, {true, RegistryView::Own, run}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows64);
        const std::vector<LogonPlace> places = LogonPlaces(c.windows64);
        ASSERT_EQ(places.size(), c.places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(places[i].allUsers, c.places[i].allUsers);
            EXPECT_EQ(places[i].view, c.places[i].view);
            EXPECT_STREQ(places[i].approvalSubkey, c.places[i].approvalSubkey);
        }
    }
}

// Task Manager's Startup Approved value: the low bit of its first byte turns the entry off.
TEST(Logon, StartupApprovedValue) {
    using Bytes = std::vector<std::uint8_t>;
    const Bytes on02 = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes on06 = {0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* what;
        bool binary;
        Bytes data;
        bool off;
        Bytes turnedOn;
    } cases[] = {
        {"enabled", true, on02, false, on02},
        {"disabled, with the time", true, {0x03, 0, 0, 0, 0x17, 0x79, 0xBD, 0x01, 0x17, 0xD9, 0xD1, 0x01}, true, on02},
        {"enabled, other flags", true, on06, false, on06},
        {"disabled, other flags", true, {0x07, 0, 0, 0, 0x71, 0xC9, 0x33, 0xAE, 0x16, 0xD9, 0xD1, 0x01}, true, on06},
        {"short", true, {0x03}, true, on02},
        {"only the low bit", true, {0x01, 0, 0, 0}, true, on02},
        {"empty", true, {}, false, on02},
        {"not binary", false, {0x03, 0, 0, 0}, false, on02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ApprovalTurnsOff(c.binary, c.data), c.off);
        EXPECT_EQ(ApprovalTurnedOn(c.data), c.turnedOn);
        EXPECT_FALSE(ApprovalTurnsOff(true, ApprovalTurnedOn(c.data)));
    }
}

// The box shows whether Windows starts this copy; after unticking, an all-users entry that still starts
// it is the administrator's to remove.
TEST(Logon, BoxAfterAClick) {
    const LogonEntry none{false, false, false};
    const LogonEntry user{false, true, false};
    const LogonEntry userOff{false, true, true};
    const LogonEntry machine{true, true, false};
    const LogonEntry machineOff{true, true, true};
    const LogonEntry machineOther{true, false, false};
    const struct {
        const char* what;
        std::vector<LogonEntry> entries;
        bool starts;
        bool askAfterUntick;
    } cases[] = {
        {"nothing", {none, none, none}, false, false},
        {"no places", {}, false, false},
        {"per-user", {user, none, none}, true, false},
        {"per-user turned off", {userOff, none, none}, false, false},
        {"all-users", {none, machine, none}, true, true},
        {"all-users 32-bit view", {none, none, machine}, true, true},
        {"all-users turned off", {none, machineOff, none}, false, false},
        {"all-users for another copy", {none, machineOther, machineOther}, false, false},
        {"both", {user, machine, none}, true, true},
        {"per-user turned off, all-users on", {userOff, none, machine}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartsAtLogon(c.entries), c.starts);
        const LogonBox ticked = LogonBoxAfterClick(true, c.entries);
        EXPECT_EQ(ticked.checked, c.starts);
        EXPECT_FALSE(ticked.administratorMustRemove);
        const LogonBox unticked = LogonBoxAfterClick(false, c.entries);
        EXPECT_EQ(unticked.checked, c.starts);
        EXPECT_EQ(unticked.administratorMustRemove, c.askAfterUntick);
    }
}

}  // namespace
}  // namespace ts
