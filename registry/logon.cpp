/*
 * Builds the command line that starts the program at logon, recognises it in an entry's text, and
 * judges from a list of entries whether the program will start. Writing and matching share one
 * path helper, so both expect the same file name. The registry itself is not touched: the
 * functions work on the text, bytes and entries passed in.
 */
#include "registry/logon.h"

#include "common/text.h"
#include "registry/regdata.h"

namespace ts {

namespace {

constexpr char kApprovedRunSubkey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr char kApprovedRun32Subkey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32";
constexpr std::size_t kApprovalSize = 12;  // the flags, then the time the entry was turned off

std::string ExePath(const std::string& exeDir, const std::string& exeFileName) {
    std::string path = exeDir;
    if (Utf8Length(exeDir) != 3) path += '\\';
    std::size_t dot = exeFileName.rfind('.');
    // Only the last extension is replaced: tool.v2.exe stays tool.v2.exe, and a name without a dot
    // gains .exe.
    path += dot == std::string::npos ? exeFileName : exeFileName.substr(0, dot);
    path += ".exe";
    return path;
}

bool Starts(const LogonEntry& entry) { return entry.namesThisCopy && !entry.turnedOff; }

}  // namespace

std::string LogonCommandLine(const std::string& exeDir, const std::string& exeFileName) {
    return '"' + ExePath(exeDir, exeFileName) + "\" /s";
}

bool LogonEntryMatches(const std::string& entryText, const std::string& exeDir, const std::string& exeFileName) {
    const std::string text = CutAtNul(TrimBlanks(entryText));
    const std::string path = ExePath(exeDir, exeFileName);
    // The path as Windows finds files, whatever its letters' case; the argument exactly, as the program
    // reads it (/S would start the window shown).
    constexpr char kArgument[] = " /s";
    const std::size_t argument = sizeof kArgument - 1;
    // The length test comes first, because the subtraction would wrap around on a text shorter
    // than the argument.
    if (text.size() < argument || text.compare(text.size() - argument, argument, kArgument) != 0) return false;
    std::string named = text.substr(0, text.size() - argument);
    if (named.size() >= 2 && named.front() == '"' && named.back() == '"') named = named.substr(1, named.size() - 2);
    return SameIgnoringCase(named, path);
}

std::vector<LogonPlace> LogonPlaces(bool windowsIs64Bit) {
    const LogonPlace user{false, RegistryView::Own, kApprovedRunSubkey};
    if (!windowsIs64Bit) return {user, {true, RegistryView::Own, kApprovedRunSubkey}};
    // On 64-bit Windows the all-users entry can stand in either registry view, and the 32-bit one
    // has its approval under Run32.
    return {user, {true, RegistryView::Bits64, kApprovedRunSubkey}, {true, RegistryView::Bits32, kApprovedRun32Subkey}};
}

bool ApprovalTurnsOff(bool isBinary, const std::vector<std::uint8_t>& data) {
    return isBinary && !data.empty() && (data[0] & 1) != 0;
}

// Clears the off bit and keeps the other flags: 3 becomes 2 and 7 becomes 6. Where nothing
// remains, as with 1 or empty data, 2 is written. The other eleven bytes become zero, dropping the
// turn-off time.
std::vector<std::uint8_t> ApprovalTurnedOn(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> on(kApprovalSize, 0);
    const std::uint8_t flags = data.empty() ? 0 : static_cast<std::uint8_t>(data[0] & ~1u);
    on[0] = flags != 0 ? flags : 2;
    return on;
}

bool StartsAtLogon(const std::vector<LogonEntry>& entries) {
    for (const LogonEntry& entry : entries) {
        if (Starts(entry)) return true;
    }
    return false;
}

LogonBox LogonBoxAfterClick(bool wanted, const std::vector<LogonEntry>& entries) {
    bool allUsersStarts = false;
    for (const LogonEntry& entry : entries) allUsersStarts = allUsersStarts || (entry.allUsers && Starts(entry));
    // The entries decide the first value, not the click: unticking while an all-users entry still
    // starts gives true, true.
    return LogonBox{StartsAtLogon(entries), !wanted && allUsersStarts};
}

}  // namespace ts
