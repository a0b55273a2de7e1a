// The reference for scripts/bench.sh: the least a window with a clock can be. One window, one label
// that a 1-second timer rewrites, the message loop. Built on its own with -O2 -static, as a plain
// program would be, so the product's figures have something to be compared with.
//
// Built with BARE_WITH_PLATFORM (and the program's manifest), it also loads what any version of
// the program must, whatever its own code does: visual styles (common controls 6), a notification
// icon and a Chinese font. That shows how much of the program's cost is the platform's.
//
// Built with BARE_WITHOUT_CLOCK, it has no timer at all: what a window that only waits for messages
// wakes up for by itself, the floor for a program hidden behind its icon.
#include <windows.h>
#ifdef BARE_WITH_PLATFORM
#include <commctrl.h>
#include <shellapi.h>
#endif

namespace {

constexpr UINT_PTR kClockTimer = 1;
HWND g_label = nullptr;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER: {
        SYSTEMTIME now;
        GetLocalTime(&now);
        wchar_t text[32];
        wsprintfW(text, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
        SetWindowTextW(g_label, text);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BareWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(L"BareWindow", L"Bare window", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              CW_USEDEFAULT, CW_USEDEFAULT, 438, 406, nullptr, nullptr, instance, nullptr);
    g_label = CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 80, 12, 150, 33, hwnd, nullptr, instance, nullptr);
#ifdef BARE_WITH_PLATFORM
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    LOGFONTW lf{};
    lf.lfHeight = -29;
    lf.lfCharSet = GB2312_CHARSET;
    lstrcpyW(lf.lfFaceName, L"黑体");
    SendMessageW(g_label, WM_SETFONT, reinterpret_cast<WPARAM>(CreateFontIndirectW(&lf)), FALSE);
    SetWindowTextW(g_label, L"定时关机");
    NOTIFYICONDATAW icon{};
    icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
    icon.hWnd = hwnd;
    icon.uFlags = NIF_ICON | NIF_TIP;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpyW(icon.szTip, L"定时关机");
    Shell_NotifyIconW(NIM_ADD, &icon);
#endif
#ifndef BARE_WITHOUT_CLOCK
    SetTimer(hwnd, kClockTimer, 1000, nullptr);
#endif
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
