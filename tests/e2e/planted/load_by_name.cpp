// The control of the planting scenario: `load_by_name NAME...` loads each DLL by its bare name, as a
// program that never narrowed its DLL search would, and prints "NAME<tab>PATH" of the module it got
// ("NAME<tab>-" when none). It imports nothing but the C runtime and kernel32, so no stand-in beside it
// comes in before it asks.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        wchar_t path[MAX_PATH] = L"-";
        if (HMODULE module = LoadLibraryW(argv[i])) GetModuleFileNameW(module, path, MAX_PATH);
        std::wprintf(L"%ls\t%ls\n", argv[i], path);
    }
    return 0;
}
