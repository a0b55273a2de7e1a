// The question after a click on the notice: cancel this request, put it off, or let it go ahead.
#pragma once

#include <windows.h>

#include "schedule/scheduler.h"

namespace ts {

enum class NoticeAnswer { GoAhead, Cancel, PutOff };

// A task dialog with the three choices, in Chinese whatever the system's language. Closing it goes
// ahead; its modal loop keeps the program's ticks coming, so a request whose minute comes while it is
// open is made all the same. Where the system shows no task dialog, a yes/no question (yes cancels).
NoticeAnswer AskAboutRequest(HWND owner, const Request& request);

}  // namespace ts
