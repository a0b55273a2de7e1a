// Start-up decisions that need no window.
#pragma once

#include <string>

#include "schedule/schedule.h"

namespace ts {

// The argument text: what follows the program's own path on the command line, without the blanks between.
std::string ArgumentText(const std::string& commandLine);

// Only the exact text "/s" (as the logon entry passes it) starts the program with just its icon.
bool StartsHidden(const std::string& argumentText);

// "/关机 90", "/重启 90", "/睡眠 90", "/休眠 90" (or /shutdown, /restart, /sleep, /hibernate, the letters
// in any case): the action's one-off set N minutes from now; the last two set the sleep section's mode
// too, which every sleep schedule shares. Words are parted by blanks, tabs or the ideographic space; the minutes are a
// whole number of ASCII or full-width digits, 1 to 1440, and nothing may follow them.
struct MinutesCommand {
    enum class Kind {
        None,     // the first word names no such command: the arguments mean what they always did
        Set,      // set `action`'s one-off `minutes` from now
        Refused,  // such a command, written wrong: `problem` says how, and nothing is changed
    };
    Kind kind = Kind::None;
    PowerAction action = PowerAction::Shutdown;
    bool hibernate = false;  // sleep: 休眠 rather than 睡眠
    int minutes = 0;
    std::string problem;
};
MinutesCommand ReadMinutesCommand(const std::string& argumentText);

// How the command is written, for the message that refuses one.
inline constexpr char kMinutesCommandUsage[] =
    "用法：TimedShutdown.exe /关机 分钟数\n"
    "　或　TimedShutdown.exe /重启 分钟数\n"
    "　或　TimedShutdown.exe /睡眠 分钟数\n"
    "　或　TimedShutdown.exe /休眠 分钟数\n"
    "分钟数是 1 到 1440 的整数，例如 /关机 90 就是 90 分钟后关机。";

}  // namespace ts
