// "/关机 90" and the like: the action's one-off set N minutes from now in the settings file, from the
// command line, with no window.
#pragma once

#include "mainwindow/startup.h"

namespace ts {

// Carries out a command that is not Kind::None and returns the process's exit code: 0 once the one-off
// is written and a copy of the program runs with it (the running copy read the file again, or a copy
// was started with just its icon); otherwise 1, with a message box that says why: the command is
// written wrong, a policy sets the one-off or the file cannot be saved (nothing is written), or no copy
// could be started.
int RunMinutesCommand(const MinutesCommand& command);

}  // namespace ts
