// A second start while a copy runs: the running copy shows its window, as a click on its icon does.
#pragma once

#include <windows.h>

namespace ts {

// The message the running copy's main window answers by showing itself in front.
UINT SecondStartMessage();

// Asks the running copy of this session to show its window, and lets it come to the front.
void ShowRunningCopy();

}  // namespace ts
