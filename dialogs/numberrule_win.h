// The number rule on an edit control of a dialog.
#pragma once

#include <windows.h>

namespace ts {

// EN_CHANGE of a number field: its text replaced by what the rule keeps, the caret after the kept
// part of what stood before it. The change that replacement causes is let through untouched.
void ApplyNumberRuleTo(HWND field);

}  // namespace ts
