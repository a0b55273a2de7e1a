#include "timer/timer_win.h"

#include "common/module_proc_win.h"
#include "timer/timer_registry.h"

namespace ts {

namespace {

// Windows 8 and later; SetTimer elsewhere.
using SetCoalescableTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);

SetCoalescableTimerFn CoalescableTimer() {
    static const SetCoalescableTimerFn function = User32Proc<SetCoalescableTimerFn>("SetCoalescableTimer");
    return function;
}

}  // namespace

Timer::~Timer() { StopTimer(); }

void Timer::SetInterval(std::int32_t value) {
    interval_ = value;
    SetEnabled(enabled_);
}

void Timer::SetEnabled(bool value) {
    // Restarting keeps one system timer per object and takes the current interval.
    StopTimer();
    if (value) enabled_ = StartTimer();
}

bool Timer::StartTimer() {
    if (id_ != 0 || interval_ <= 0) return false;
    const UINT interval = static_cast<UINT>(interval_);
    const SetCoalescableTimerFn coalescable = toleranceMs_ != 0 ? CoalescableTimer() : nullptr;
    UINT_PTR id = coalescable ? coalescable(nullptr, 0, interval, &TimerProc, toleranceMs_)
                              : SetTimer(nullptr, 0, interval, &TimerProc);
    if (id == 0) return false;
    id_ = id;
    TimerRegistry::Instance().Add(id_, this);
    return true;
}

void Timer::StopTimer() {
    if (id_ == 0) return;
    KillTimer(nullptr, id_);
    TimerRegistry::Instance().Remove(id_);
    id_ = 0;
    enabled_ = false;
}

void Timer::RaiseTimerEvent() {
    if (OnTimer) OnTimer();
}

void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    if (Timer* owner = TimerRegistry::Instance().Find(id)) owner->RaiseTimerEvent();
}

}  // namespace ts
