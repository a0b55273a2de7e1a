// Messages that a program at a lower integrity level may send to an elevated window: without this,
// Windows drops the shell's messages to a copy started as administrator.
#pragma once

#include <windows.h>

namespace ts {

// Lets `message` through to `window` from any process of the session. False where this Windows has no
// such filter (nothing is filtered then) or refuses.
bool AllowMessageFromAnyProcess(HWND window, UINT message);

}  // namespace ts
