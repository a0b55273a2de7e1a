#include "common/dll_search_win.h"

#include <string>

#include "common/module_proc_win.h"

namespace ts {

namespace {

// Windows 7 has it, and the LOAD_LIBRARY_SEARCH_* flags, only with KB2533623.
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

SetDefaultDllDirectoriesFn SetDefaultDllDirectoriesFunction() {
    return LoadedProc<SetDefaultDllDirectoriesFn>(L"kernel32.dll", "SetDefaultDllDirectories");
}

}  // namespace

void RestrictDllSearch() {
    const SetDefaultDllDirectoriesFn setDefault = SetDefaultDllDirectoriesFunction();
    if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    // Without it, at least the current folder (often Downloads, for a program started from a browser)
    // leaves the search; the program's own folder does not, which is why its own loads name a full path.
    SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += fileName;
    // The DLL's own dependencies come from the system folder too: by the search flag where Windows
    // knows it, else by the search that starts in the DLL's folder instead of the program's.
    const DWORD flags = SetDefaultDllDirectoriesFunction() ? LOAD_LIBRARY_SEARCH_SYSTEM32 : LOAD_WITH_ALTERED_SEARCH_PATH;
    return LoadLibraryExW(path.c_str(), nullptr, flags);
}

}  // namespace ts
