// A second start while a copy runs: the running copy shows its window, as a click on its icon does, or
// reads the settings file again after a one-off set from the command line.
#pragma once

#include <windows.h>

namespace ts {

// The message the running copy's main window answers by showing itself in front.
UINT SecondStartMessage();
// The message it answers by reading the settings file again, as after a save, showing nothing.
UINT ReloadMessage();

// Asks the running copy of this session to show its window, and lets it come to the front.
void ShowRunningCopy();

// Asks the running copy of this session to read the settings file again, and returns once it has. False
// where no copy has its window: none runs, or one is starting, which reads the file after it makes its
// window.
bool ReloadRunningCopy();

}  // namespace ts
