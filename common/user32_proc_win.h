// Functions of user32 that not every supported Windows has, looked up at run time.
#pragma once

#include <windows.h>

namespace ts {

// The function, or nullptr where this Windows lacks it.
template <typename Fn>
Fn User32Proc(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace ts
