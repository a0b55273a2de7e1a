// A second start while a copy runs: the running copy shows its window, as a click on its icon does, or
// reads the settings file again after a one-off set from the command line.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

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

// Where the running copy of this session lies, for a command that is about to write a settings file:
// nullopt where no copy has its window; the folder of its program, UTF-8; "" where a copy runs but its
// folder cannot be read.
std::optional<std::string> RunningCopyFolder();

// Whether two folders are one, by the file system's identity (another spelling, a short name, a link).
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace ts
