// The 开机自动运行 box against the registry: the Run entries of the user and of the machine (both views),
// and Task Manager's Startup Approved values beside them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "registry/logon.h"

namespace ts {

// The command line that starts this copy of the program with /s, its path in quotation marks.
std::string CurrentLogonCommandLine();

// Every place's entry as the registry holds it now, the user's first.
std::vector<LogonEntry> ReadLogonEntries();

// Ticking: writes the user's entry and, where Task Manager turned that entry off, turns it on again.
// All-users entries stay as they are.
void EnableRunAtLogon();

// Unticking: deletes every entry that names this copy, the user's and, where the user may, the
// machine's in either view. Entries for other copies stay.
void DisableRunAtLogon();

// The key handle's view flag for a place.
REGSAM ViewFlag(RegistryView view);

}  // namespace ts
