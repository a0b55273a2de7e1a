#include "dialogs/control_table_win.h"

#include "common/dpi_win.h"

namespace ts {

HWND CreateTableControl(HWND window, const ControlSpec& c, int id, const std::wstring& text, DWORD extraStyle) {
    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE | extraStyle;
    DWORD exStyle = 0;
    switch (c.kind) {
    case ControlKind::Check:
        cls = L"BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
        break;
    case ControlKind::Text:
        cls = L"EDIT";
        style |= ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    case ControlKind::Label:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
    case ControlKind::PolicyMark:
        style = (style & ~WS_VISIBLE) | SS_LEFT | SS_NOPREFIX;
        break;
    case ControlKind::Combo:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
        break;
    case ControlKind::Button:
        cls = L"BUTTON";
        style |= WS_TABSTOP | WS_GROUP;
        break;
    case ControlKind::Radio:
        // One group: Tab reaches the chosen one, the arrow keys move between them.
        cls = L"BUTTON";
        style |= BS_AUTORADIOBUTTON | (c.number == 1 ? WS_TABSTOP | WS_GROUP : 0);
        break;
    }
    HWND control = CreateWindowExW(exStyle, cls, text.c_str(), style, 0, 0, 0, 0, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // 0 lifts the control's own default limit: such a field takes any length.
    if (c.kind == ControlKind::Text) SendMessageW(control, EM_LIMITTEXT, c.maxLength, 0);
    return control;
}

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
