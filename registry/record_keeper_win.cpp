#include "registry/record_keeper_win.h"

#include "common/wide_win.h"
#include "registry/reg_win.h"

namespace ts {

namespace {

// The keeper's thread may wait this long for the lock: copies hold it for milliseconds. Past it, the news
// says the lock is held, and a user's request waiting to be written is not asked for.
constexpr DWORD kLockWaitMs = 2000;
// While the lock is not had, a pass again this often.
constexpr DWORD kRetryMs = 1000;

// The key above the record's, watched with everything under it: the record's own key may not exist yet,
// or be made anew (an earlier version's volatile key gives way to a lasting one).
bool Watch(UniqueRegKey& key, HANDLE event) {
    if (!key) {
        const std::wstring path = Widen(kEarlierRecordSubkey);
        if (RegCreateKeyExW(kRecordRootKey, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_NOTIFY, nullptr,
                            key.put(), nullptr) != ERROR_SUCCESS) {
            return false;
        }
    }
    constexpr DWORD kWhat = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
    if (RegNotifyChangeKeyValue(key.get(), TRUE, kWhat, event, TRUE) == ERROR_SUCCESS) return true;
    key.reset();
    return false;
}

}  // namespace

RecordKeeper::~RecordKeeper() {
    if (thread_) {
        SetEvent(stop_.get());
        WaitForSingleObject(thread_.get(), INFINITE);
    }
    if (guardMade_) DeleteCriticalSection(&guard_);
}

bool RecordKeeper::Start(HWND window, UINT message) {
    window_ = window;
    message_ = message;
    InitializeCriticalSection(&guard_);
    guardMade_ = true;
    stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    submitted_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!stop_ || !submitted_) return false;
    // Its work is a few registry calls: a small stack, not the program's megabyte.
    constexpr SIZE_T kStack = 64 * 1024;
    thread_.reset(CreateThread(nullptr, kStack, &RecordKeeper::ThreadMain, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    return static_cast<bool>(thread_);
}

std::uint32_t RecordKeeper::Submit(const RecordTexts& mine, const RecordTexts& base) {
    EnterCriticalSection(&guard_);
    if (++ticket_ == 0) ++ticket_;
    const std::uint32_t ticket = ticket_;
    mine_ = mine;
    base_ = base;
    hasSubmission_ = true;
    LeaveCriticalSection(&guard_);
    SetEvent(submitted_.get());
    return ticket;
}

RecordKeeper::News RecordKeeper::Take() {
    EnterCriticalSection(&guard_);
    News news = news_;
    LeaveCriticalSection(&guard_);
    return news;
}

DWORD WINAPI RecordKeeper::ThreadMain(void* self) {
    static_cast<RecordKeeper*>(self)->Run();
    return 0;
}

void RecordKeeper::Run() {
    UniqueKernelHandle changed(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    UniqueRegKey watched;
    bool watching = false;
    std::optional<std::array<std::optional<std::string>, kPowerActions>> told;
    bool toldCurrent = false;
    DWORD wait = 0;  // the first pass at once
    for (;;) {
        // Armed before the pass, so a write that lands during it is heard.
        if (changed && !watching) watching = Watch(watched, changed.get());
        if (wait != 0) {
            const HANDLE events[] = {stop_.get(), submitted_.get(), changed.get()};
            const DWORD count = changed ? 3 : 2;
            // Without a watch (a registry that refuses it), another copy's word is looked for every second.
            const DWORD signalled = WaitForMultipleObjects(count, events, FALSE, watching ? wait : kRetryMs);
            if (signalled == WAIT_OBJECT_0) return;
            if (signalled == WAIT_OBJECT_0 + 2) watching = false;  // a notification is spent once signalled
        }
        if (WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) return;

        EnterCriticalSection(&guard_);
        const bool submitting = hasSubmission_;
        const RecordTexts mine = mine_;
        const RecordTexts base = base_;
        const std::uint32_t ticket = ticket_;
        hasSubmission_ = false;
        LeaveCriticalSection(&guard_);

        const RecordPass pass = submitting ? PassRecords(&mine, &base, kLockWaitMs)
                                           : PassRecords(nullptr, nullptr, kLockWaitMs);
        bool current = pass.locked;
        for (const auto& text : pass.kept) current &= text.has_value();

        EnterCriticalSection(&guard_);
        bool tell = !told || *told != pass.kept || toldCurrent != current;
        news_.kept = pass.kept;
        news_.current = current;
        news_.lockHeld = !pass.locked;
        if (submitting) {
            tell = true;
            if (!pass.locked || pass.writeFailed) {
                news_.failed = ticket;
            } else if (pass.stale) {
                news_.stale = ticket;
            } else {
                news_.written = ticket;
            }
        }
        // A submission that came during the pass is passed next; a failed one waits for a new one.
        const bool again = hasSubmission_;
        LeaveCriticalSection(&guard_);
        told = pass.kept;
        toldCurrent = current;
        // Nothing new, nothing posted: the window's thread sleeps on.
        if (tell) PostMessageW(window_, message_, 0, 0);
        wait = again ? 0 : (pass.locked ? INFINITE : kRetryMs);
    }
}

}  // namespace ts
