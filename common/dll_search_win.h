// Where the program looks for the DLLs it loads: only in the system folder, never beside itself.
#pragma once

#include <windows.h>

namespace ts {

// Narrows the DLL search of every later load by name, the system's own included, to the system folder
// (on Windows 7 without KB2533623, only takes the current folder out of it). Called first thing, before
// anything has had a reason to load a DLL.
void RestrictDllSearch();

// A system DLL, loaded by its full path in the system folder; nullptr when it cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

}  // namespace ts
