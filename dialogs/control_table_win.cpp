#include "dialogs/control_table_win.h"

#include "common/dpi_win.h"

namespace ts {

void PlaceControls(HWND window, const ControlSpec* table, std::size_t count, int (*idOf)(const ControlSpec&), UINT dpi,
                   HFONT fieldFont, HFONT uiFont, int comboDropTwips) {
    for (std::size_t i = 0; i < count; ++i) {
        const ControlSpec& c = table[i];
        HWND control = GetDlgItem(window, idOf(c));
        const int height = c.kind == ControlKind::Combo ? comboDropTwips : c.height;
        const int left = TwipsToPixels(c.left, dpi);
        const int top = TwipsToPixels(c.top, dpi);
        SetWindowPos(control, nullptr, left, top, TwipsToPixels(c.left + c.width, dpi) - left,
                     TwipsToPixels(c.top + height, dpi) - top, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(c.kind == ControlKind::Text ? fieldFont : uiFont),
                     TRUE);
    }
}

}  // namespace ts
