// What assistive technology (Narrator, NVDA, anything that walks windows with AccessibleObjectFromWindow)
// hears of a control, where its visible text does not say what it is: a number field whose label is its
// unit, two buttons both captioned 设置…. The control answers WM_GETOBJECT with the system's own object
// for it, save the name (and, for a window that appears on its own, the role of an alert). Works the same
// from Windows 7 on, and under Wine, which has no dynamic annotation.
#pragma once

#include <windows.h>

#include <string>

namespace ts {

// `control` is named `name` from now on, whatever it shows.
void SetAccessibleName(HWND control, const std::wstring& name);

// `window` is an alert named `name` (changed at each call); AnnounceAlert tells assistive technology
// that it appeared, so a screen reader reads it without the user looking for it.
void SetAccessibleAlert(HWND window, const std::wstring& name);
void AnnounceAlert(HWND window);

}  // namespace ts
