// The Group Policy keys of the two actions, read from the registry. What they mean is decided by the
// pure merge (schedule/policy.h).
#pragma once

#include <windows.h>

#include <string>

#include "schedule/policy.h"

namespace ts {

// One policy key as it stands: every REG_SZ and REG_DWORD value, and the names of the values of any
// other type. A key that cannot be opened reads as absent.
PolicyKey ReadPolicyKey(HKEY root, const std::string& subkey);

// The action's policy key under HKEY_LOCAL_MACHINE and under HKEY_CURRENT_USER.
ActionPolicy ReadActionPolicy(PowerAction action);

}  // namespace ts
