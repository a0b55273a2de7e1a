// Cancelled requests, kept in a volatile key of the user's registry: a program started again before a
// cancelled minute ends, or within the same start of the system for a minutes-after-start request, must
// not fire it unannounced at its first tick. The system drops the key when it starts again.
#pragma once

#include <windows.h>

#include "schedule/scheduler.h"

namespace ts {

inline const HKEY kSkipRecordRootKey = HKEY_CURRENT_USER;
inline constexpr char kSkipRecordSubkey[] = "Software\\松汐定时关机";

// Writes the action's cancels as the scheduler holds them now; a record with none is deleted.
void RememberSkips(const Scheduler& scheduler, PowerAction action);

// Hands the scheduler what is remembered for both actions. Minutes that have passed and records that
// do not read are left to the scheduler's first tick, which lets them go.
void RestoreRememberedSkips(Scheduler& scheduler);

}  // namespace ts
