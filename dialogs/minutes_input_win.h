// "多少分钟后…": a small modal input over a settings dialog that asks how many minutes from now its
// one-off should come.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "schedule/schedule.h"

namespace ts {

// Shows the input over `owner`, which is disabled meanwhile, and returns once it is closed: the minutes
// chosen (1 to 1440), or nothing for 取消, Esc or its close box, or where `owner` went meanwhile. `verb`
// names what comes then ("关机", "重启", "睡眠", or "休眠" where the dialog's mode says so).
std::optional<int> AskMinutesFromNow(HWND owner, const std::string& verb);

}  // namespace ts
