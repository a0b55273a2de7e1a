#include "mainwindow/notice_question_win.h"

#include <commctrl.h>

#include <string>

#include "common/module_proc_win.h"
#include "common/wide_win.h"
#include "schedule/notice.h"

namespace ts {

namespace {

enum ChoiceId : int { kCancelId = 101, kPutOffId = 102, kGoAheadId = 103 };

// Common controls 6 has it on every supported system; looked up all the same, so a program run without
// its manifest still starts and asks the old way.
using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

TaskDialogIndirectFn TaskDialogFunction() {
    return LoadedProc<TaskDialogIndirectFn>(L"comctl32.dll", "TaskDialogIndirect");
}

// The click on the notice came from the shell; the question must come to the front, not behind.
HRESULT CALLBACK BringToFront(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) {
    if (notification == TDN_CREATED) SetForegroundWindow(dialog);
    return S_OK;
}

NoticeAnswer AskYesNo(HWND owner, const Request& request) {
    const std::wstring text = Widen(SkipQuestionText(request));
    const std::wstring caption = Widen(kProductName);
    constexpr UINT kStyle = MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND;
    // 是 and 否 whatever the system's language; a Windows without Chinese resources asks in its own.
    int answer = MessageBoxExW(owner, text.c_str(), caption.c_str(), kStyle,
                               MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
    if (answer == 0) answer = MessageBoxW(owner, text.c_str(), caption.c_str(), kStyle);
    return answer == IDYES ? NoticeAnswer::Cancel : NoticeAnswer::GoAhead;
}

}  // namespace

NoticeAnswer AskAboutRequest(HWND owner, const Request& request) {
    const TaskDialogIndirectFn taskDialog = TaskDialogFunction();
    if (!taskDialog) return AskYesNo(owner, request);
    const std::wstring title = Widen(kProductName);
    const std::wstring instruction = Widen(QuestionInstruction(request));
    const std::wstring content = Widen(QuestionContent(request));
    const std::wstring cancel = Widen(CancelChoiceText());
    const std::wstring putOff = Widen(PutOffChoiceText());
    const std::wstring goAhead = Widen(GoAheadChoiceText(request));
    const TASKDIALOG_BUTTON buttons[] = {
        {kCancelId, cancel.c_str()}, {kPutOffId, putOff.c_str()}, {kGoAheadId, goAhead.c_str()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = content.c_str();
    config.cButtons = sizeof buttons / sizeof buttons[0];
    config.pButtons = buttons;
    // Whoever clicked the notice most likely wants this one off.
    config.nDefaultButton = kCancelId;
    config.pfCallback = &BringToFront;
    int chosen = 0;
    if (FAILED(taskDialog(&config, &chosen, nullptr, nullptr))) return AskYesNo(owner, request);
    switch (chosen) {
    case kCancelId: return NoticeAnswer::Cancel;
    case kPutOffId: return NoticeAnswer::PutOff;
    default: return NoticeAnswer::GoAhead;  // 照常, Esc or the close box
    }
}

}  // namespace ts
