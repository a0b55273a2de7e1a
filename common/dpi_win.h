// DPI queries that fall back gracefully on systems older than Windows 10 1607.
#pragma once

#include <windows.h>

namespace ts {

UINT DpiForWindow(HWND hwnd);
BOOL AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi);
// The window rectangle for a client area given in twips, centred in the primary monitor's work area.
// A window of a layout in twips at `dpi`, centred in the work area of the monitor of `neighbour` (the primary
// one for none), and the DPI its layout is drawn at: less than `dpi` where the layout would not fit the
// work area (a high DPI on a small screen), so the window always opens whole inside it.
struct FittedWindow {
    RECT rect;
    UINT layoutDpi;
};
FittedWindow FitWindow(int clientWidthTwips, int clientHeightTwips, DWORD style, DWORD exStyle, UINT dpi, HWND neighbour);
// The system's message font scaled to `dpi`.
LOGFONTW MessageFontForDpi(UINT dpi);
// WM_DPICHANGED: moves and sizes the window to the rectangle Windows suggests for its new DPI.
void MoveToRect(HWND hwnd, const RECT& r);
// `r` moved in to lie inside the work area of the monitor of `neighbour`, its top left first.
RECT KeptInWorkArea(RECT r, HWND neighbour);
// Twips (1/1440 inch) to pixels at `dpi`.
inline int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }
// LOGFONT height for a size in hundredths of a point.
inline LONG FontHeight(int centiPoints, UINT dpi) { return -MulDiv(centiPoints, static_cast<int>(dpi), 7200); }

}  // namespace ts
