#include "registry/logon_win.h"

#include "common/module_path_win.h"
#include "registry/reg_win.h"

namespace ts {

namespace {

bool WindowsIs64Bit() {
#if defined(_WIN64)
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

HKEY Root(const LogonPlace& place) { return place.allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

bool NamesThisCopy(const LogonPlace& place, const std::string& exeDir, const std::string& exeFileName) {
    DWORD type = REG_NONE;
    const std::string text = ReadRegValue(Root(place), kRunSubkey, kLogonValueName, type, ViewFlag(place.view));
    return LogonEntryMatches(text, exeDir, exeFileName);
}

// Task Manager's Startup Approved value of the place's entry: its bytes, and whether it turns it off.
struct Approval {
    std::vector<std::uint8_t> data;
    bool turnsOff = false;
};

Approval ReadApproval(const LogonPlace& place) {
    Approval approval;
    DWORD type = REG_NONE;
    ReadRegBytes(Root(place), place.approvalSubkey, kLogonValueName, type, approval.data, KEY_WOW64_64KEY);
    approval.turnsOff = ApprovalTurnsOff(type == REG_BINARY, approval.data);
    return approval;
}

LogonEntry ReadEntry(const LogonPlace& place, const std::string& exeDir, const std::string& exeFileName) {
    LogonEntry entry;
    entry.allUsers = place.allUsers;
    entry.namesThisCopy = NamesThisCopy(place, exeDir, exeFileName);
    entry.turnedOff = ReadApproval(place).turnsOff;
    return entry;
}

}  // namespace

REGSAM ViewFlag(RegistryView view) {
    switch (view) {
    case RegistryView::Bits64:
        return KEY_WOW64_64KEY;
    case RegistryView::Bits32:
        return KEY_WOW64_32KEY;
    case RegistryView::Own:
        break;
    }
    return 0;
}

std::string CurrentLogonCommandLine() { return LogonCommandLine(ExecutableDirectory(), ExecutableFileName()); }

std::vector<LogonEntry> ReadLogonEntries() {
    const std::string dir = ExecutableDirectory();
    const std::string file = ExecutableFileName();
    std::vector<LogonEntry> entries;
    for (const LogonPlace& place : LogonPlaces(WindowsIs64Bit())) entries.push_back(ReadEntry(place, dir, file));
    return entries;
}

void EnableRunAtLogon() {
    const LogonPlace user = LogonPlaces(WindowsIs64Bit()).front();
    if (!WriteRegValue(Root(user), kRunSubkey, kLogonValueName, CurrentLogonCommandLine(), REG_SZ)) return;
    const Approval approval = ReadApproval(user);
    if (approval.turnsOff) {
        WriteRegValue(Root(user), user.approvalSubkey, kLogonValueName, ApprovalTurnedOn(approval.data), REG_BINARY,
                      KEY_WOW64_64KEY);
    }
}

void DisableRunAtLogon() {
    const std::string dir = ExecutableDirectory();
    const std::string file = ExecutableFileName();
    for (const LogonPlace& place : LogonPlaces(WindowsIs64Bit())) {
        // The user may lack the right for the machine's entries; what remains is read afterwards.
        if (NamesThisCopy(place, dir, file)) {
            DeleteRegValue(Root(place), kRunSubkey, kLogonValueName, ViewFlag(place.view));
        }
    }
}

}  // namespace ts
