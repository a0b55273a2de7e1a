// Functions that not every supported Windows has, looked up at run time so the program still starts
// where one is missing.
#pragma once

#include <windows.h>

namespace ts {

// The function of a module, or nullptr where the module or the function is missing.
template <typename Fn>
Fn ProcOf(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The same in a module the process has already loaded (user32, kernel32, comctl32).
template <typename Fn>
Fn LoadedProc(const wchar_t* moduleName, const char* name) {
    return ProcOf<Fn>(GetModuleHandleW(moduleName), name);
}

template <typename Fn>
Fn User32Proc(const char* name) {
    return LoadedProc<Fn>(L"user32.dll", name);
}

}  // namespace ts
