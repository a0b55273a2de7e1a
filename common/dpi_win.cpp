#include "common/dpi_win.h"

#include "common/module_proc_win.h"
#include "common/placement.h"

namespace ts {

namespace {

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    UINT dpi = screen ? static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY)) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi ? dpi : 96;
}

}  // namespace

UINT DpiForWindow(HWND hwnd) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn fn = User32Proc<Fn>("GetDpiForWindow");
    UINT dpi = (fn && hwnd) ? fn(hwnd) : 0;
    return dpi ? dpi : SystemDpi();
}

BOOL AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi) {
    using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const Fn fn = User32Proc<Fn>("AdjustWindowRectExForDpi");
    if (fn) return fn(rect, style, FALSE, exStyle, dpi);
    return AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

FittedWindow FitWindow(int clientWidthTwips, int clientHeightTwips, DWORD style, DWORD exStyle, UINT dpi, HWND neighbour) {
    // The frame (caption, borders) at the monitor's DPI, whatever the layout is drawn at.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectForDpi(&frame, style, exStyle, dpi);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(neighbour ? MonitorFromWindow(neighbour, MONITOR_DEFAULTTOPRIMARY)
                         : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
                    &mi);
    const Box work{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    const UINT layout = FittingDpi(dpi, clientWidthTwips, clientHeightTwips, frame.right - frame.left,
                                   frame.bottom - frame.top, work);
    const int w = TwipsToPixels(clientWidthTwips, layout) + (frame.right - frame.left);
    const int h = TwipsToPixels(clientHeightTwips, layout) + (frame.bottom - frame.top);
    const Box at = CenteredIn(work, w, h);
    return FittedWindow{RECT{at.left, at.top, at.right, at.bottom}, layout};
}

void MoveToRect(HWND hwnd, const RECT& r) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT KeptInWorkArea(RECT r, HWND neighbour) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(neighbour, MONITOR_DEFAULTTOPRIMARY), &mi);
    const LONG w = r.right - r.left;
    const LONG h = r.bottom - r.top;
    if (r.right > mi.rcWork.right) r.left = mi.rcWork.right - w;
    if (r.bottom > mi.rcWork.bottom) r.top = mi.rcWork.bottom - h;
    if (r.left < mi.rcWork.left) r.left = mi.rcWork.left;
    if (r.top < mi.rcWork.top) r.top = mi.rcWork.top;
    return RECT{r.left, r.top, r.left + w, r.top + h};
}

LOGFONTW MessageFontForDpi(UINT dpi) {
    using Fn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const Fn fn = User32Proc<Fn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (fn && fn(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) return metrics.lfMessageFont;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    UINT system = SystemDpi();
    if (system != dpi) metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
    return metrics.lfMessageFont;
}

}  // namespace ts
