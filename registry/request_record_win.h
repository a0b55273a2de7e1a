// What the user said about requests (cancels and put-offs), kept in the user's registry: a logoff, a
// restart of the program and a clock change do not lose it. Each action's record is one REG_SZ value
// in its own key, in the scheduler's text form; the scheduler decides what is still of this time.
#pragma once

#include <windows.h>

#include "schedule/scheduler.h"

namespace ts {

inline const HKEY kRecordRootKey = HKEY_CURRENT_USER;
inline constexpr char kRecordSubkey[] = "Software\\松汐定时关机\\取消与推迟";
// An earlier version kept its cancels in this key, volatile: dropped at logoff.
inline constexpr char kEarlierRecordSubkey[] = "Software\\松汐定时关机";

// Writes the action's record as the scheduler holds it now; an empty record deletes the value.
// False where the registry refused it.
bool WriteRecord(const Scheduler& scheduler, PowerAction action);

// The action's record as kept; empty where there is none or it does not read (a value of another
// type, or text the program did not write).
ActionRecord ReadRecord(PowerAction action);

}  // namespace ts
