// A layout table of dialog controls (dialogs/settings_layout.h) put on a window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "dialogs/settings_layout.h"

namespace ts {

// Creates one control of a table as a child of `window` with the id `id`: its window class and style
// follow its kind (a policy mark starts hidden, a text field takes the table's length limit);
// `extraStyle` adds what the dialog wants of it (disabled, the default button). Placed by PlaceControls.
HWND CreateTableControl(HWND window, const ControlSpec& c, int id, const std::wstring& text, DWORD extraStyle = 0);

// Places every control of the table, found by `idOf`, at `dpi`, text fields in `fieldFont` and the rest
// in `uiFont`. Edges, not sizes, are rounded to pixels: controls that meet in twips never overlap by a
// pixel. A combo box is given `comboDropTwips` of height for its list.
void PlaceControls(HWND window, const ControlSpec* table, std::size_t count, int (*idOf)(const ControlSpec&), UINT dpi,
                   HFONT fieldFont, HFONT uiFont, int comboDropTwips = 0);

}  // namespace ts
