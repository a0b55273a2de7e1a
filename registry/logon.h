// The run-at-logon entries: their command line, where Windows keeps them, whether one names this copy
// and whether Task Manager has turned it off, and what the 开机自动运行 box shows. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ts {

inline constexpr char kLogonValueName[] = "松汐定时关机";
// Under HKEY_CURRENT_USER (one key for 32- and 64-bit programs) and under HKEY_LOCAL_MACHINE (one key in
// each registry view on 64-bit Windows: a 32-bit program's lands in SOFTWARE\WOW6432Node).
inline constexpr char kRunSubkey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// "<dir>\<name>.exe" /s for the program's directory and file name, e.g. "D:\Tools\TimedShutdown.exe" /s.
// The path is quoted: unquoted, a path with a space makes Windows try C:\Program.exe first at logon.
// A drive root (3 characters, such as D:\) already ends in a backslash; the extension is always .exe.
std::string LogonCommandLine(const std::string& exeDir, const std::string& exeFileName);

// Whether an entry's text names this copy: blanks at both ends and everything from the first NUL are
// ignored, the rest must be the command line, its path in any letter case (as Windows finds files) and
// " /s" exactly. An entry in the older unquoted form, D:\Tools\TimedShutdown.exe /s, names this copy too.
bool LogonEntryMatches(const std::string& entryText, const std::string& exeDir, const std::string& exeFileName);

// The registry view a key is opened in: the program's own, or the 64- or 32-bit one (KEY_WOW64_64KEY,
// KEY_WOW64_32KEY; 32-bit Windows has one view and ignores both).
enum class RegistryView { Own, Bits64, Bits32 };

// A Run key that Windows starts programs from at logon, and the Startup Approved key in which Task
// Manager's Startup page turns its entries off. Explorer keeps those in its own, the 64-bit, view.
struct LogonPlace {
    bool allUsers;  // HKEY_LOCAL_MACHINE; else HKEY_CURRENT_USER
    RegistryView view;
    const char* approvalSubkey;
};

// Every place, the user's first. On 64-bit Windows the machine's Run key of each view has its own
// Startup Approved key (Run for the 64-bit one, Run32 for WOW6432Node).
std::vector<LogonPlace> LogonPlaces(bool windowsIs64Bit);

// Task Manager's value is binary: an odd first byte turns the entry off (03 or 07, then the time it
// was turned off), an even one leaves it on (02 or 06, then zeros). No value, or one of another type,
// leaves it on.
bool ApprovalTurnsOff(bool isBinary, const std::vector<std::uint8_t>& data);
// The value that turns it on again as Task Manager writes it: the first byte with its low bit cleared
// (02 where that leaves nothing), eleven zero bytes after it.
std::vector<std::uint8_t> ApprovalTurnedOn(const std::vector<std::uint8_t>& data);

// What one place holds for this program.
struct LogonEntry {
    bool allUsers = false;
    bool namesThisCopy = false;
    bool turnedOff = false;  // by its Startup Approved value
};

// Whether Windows starts this copy at logon from any of the entries.
bool StartsAtLogon(const std::vector<LogonEntry>& entries);

// What the box shows after a click that asked for `wanted`, with the entries as they are then: the
// truth, and, when unticking left an all-users entry that still starts this copy (the user may not
// delete it), that an administrator has to remove it.
struct LogonBox {
    bool checked;
    bool administratorMustRemove;
};
LogonBox LogonBoxAfterClick(bool wanted, const std::vector<LogonEntry>& entries);

}  // namespace ts
