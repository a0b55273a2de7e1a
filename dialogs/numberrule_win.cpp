#include "dialogs/numberrule_win.h"

#include <string>

#include "common/wide_win.h"
#include "dialogs/numberrule.h"

namespace ts {

namespace {

// The rule's own replacement changes the text again; one window thread runs every dialog.
bool applying = false;

}  // namespace

void ApplyNumberRuleTo(HWND field) {
    if (applying) return;
    const std::wstring text = WindowText(field);
    const std::string ruled = ApplyNumberRule(Narrow(text));
    if (Narrow(text) == ruled) return;
    DWORD selEnd = 0;
    SendMessageW(field, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selEnd));
    const std::size_t caret = CaretAfterRule(Narrow(text.substr(0, selEnd < text.size() ? selEnd : text.size())), ruled);
    applying = true;
    SetWindowTextW(field, Widen(ruled).c_str());
    SendMessageW(field, EM_SETSEL, caret, caret);
    applying = false;
}

}  // namespace ts
