// The message loop, with keyboard navigation for the main window and the modeless dialogs.
#pragma once

#include <windows.h>

namespace ts {

// Windows whose Tab, Enter and Esc keys the loop routes through IsDialogMessage.
void AddKeyboardNavigation(HWND hwnd);
void RemoveKeyboardNavigation(HWND hwnd);

// What a dialog box does for the keyboard besides Tab, for a plain window in that list. One per window,
// made anew with it: it remembers a control of that window.
class DialogKeyboard {
public:
    // WM_ACTIVATE: the control that had the focus when the window was left gets it back; the first
    // control when there is none, as a plain window would otherwise keep the focus itself. A control
    // that already has the focus (a click on it activated the window) keeps it.
    void OnActivate(HWND window, bool active);
    // The window itself got the focus (WM_SETFOCUS), or came back from minimized while active: as in a
    // dialog box the focus goes on to the remembered control, or the first one. Nothing while minimized.
    void RestoreFocus(HWND window);
    // DM_GETDEFID: as in a dialog box, a focused push button is the one Enter presses; otherwise
    // `fallbackId` (0: Enter presses nothing).
    static LRESULT DefaultButtonId(HWND window, int fallbackId);

private:
    HWND focus_ = nullptr;
};

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop();

// The loop of a modal window: runs until `done` is set (a message must follow, to wake it) or `window`
// is gone. A WM_QUIT it meets is posted again for the program's own loop.
void RunModalLoop(HWND window, const bool& done);

}  // namespace ts
