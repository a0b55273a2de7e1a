// The one owner of the user's record on this side of the program: a thread of its own takes the lock,
// reads and writes the registry, and hears when another copy wrote, so the window's thread never waits
// on either. The window keeps deciding (the scheduler merges and says what it holds); the keeper only
// carries texts.
//
// States of the keeper's thread, and what moves it:
//
//   from       event                                             to         and
//   Waiting    a change of the record's key (another copy, or    Passing
//              this one's own write), a submission, or start
//   Passing    lock had: every value read; a submission whose    Waiting    news posted: what is kept,
//              base is still what is kept is written                        the ticket written or not
//   Passing    lock not had within kLockWaitMs                   Retrying   news posted: not current;
//                                                                           a waiting ticket failed
//   Retrying   a second, a change or a submission                Passing
//   any        stop                                              (ended)
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/handles_win.h"
#include "registry/request_record_win.h"

namespace ts {

class RecordKeeper {
public:
    RecordKeeper() = default;
    ~RecordKeeper();
    RecordKeeper(const RecordKeeper&) = delete;
    RecordKeeper& operator=(const RecordKeeper&) = delete;

    // Starts the thread, which reads the record at once; `message` is posted to `window` whenever there
    // is news to Take.
    bool Start(HWND window, UINT message);

    // What this copy holds now, merged from `base` (the texts last taken): written where the record
    // still says `base`. The ticket names this submission in the news; a later one replaces it.
    std::uint32_t Submit(const RecordTexts& mine, const RecordTexts& base);

    struct News {
        // The texts as kept at the last pass; a value that did not read is absent.
        std::array<std::optional<std::string>, kPowerActions> kept;
        bool current = false;        // the last pass had the lock and read every value
        std::uint32_t written = 0;   // the last ticket now in the record (or found there already)
        std::uint32_t failed = 0;    // the last ticket that could not be written: lock or registry
        std::uint32_t stale = 0;     // the last ticket not written since another copy wrote first
        bool lockHeld = false;       // the last pass found the lock held by someone else
    };
    News Take();

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();

    HWND window_ = nullptr;
    UINT message_ = 0;
    UniqueKernelHandle thread_;
    UniqueKernelHandle stop_;
    UniqueKernelHandle submitted_;
    CRITICAL_SECTION guard_{};
    bool guardMade_ = false;
    // Guarded.
    bool hasSubmission_ = false;
    RecordTexts mine_;
    RecordTexts base_;
    std::uint32_t ticket_ = 0;
    News news_;
};

}  // namespace ts
