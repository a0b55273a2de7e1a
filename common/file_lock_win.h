// A lock taken on a file: one byte far past anything the file holds, locked exclusively through one
// handle. Closing the handle lets go, and so does the end of the holder's process, however it ends.
//
// A lock file rather than a named kernel object: a name in Global\ may be made first by any account,
// with a security descriptor of its choosing, and then held for ever. A file can be opened only by
// those its folder lets in, so whoever can hold the lock could already keep the file it guards from
// being written.
#pragma once

#include <windows.h>

#include <string>

#include "common/handles_win.h"

namespace ts {

class FileLock {
public:
    FileLock() = default;
    // Locks the open file `file`, trying for up to `timeoutMs`: 0 or a few milliseconds where the
    // window's thread asks, seconds where a command that may wait asks. Not held when `file` is not open.
    FileLock(UniqueFile file, DWORD timeoutMs);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;

    bool Held() const { return held_; }

private:
    UniqueFile file_;
    bool held_ = false;
};

// Opens the lock file at `path` for locking, made hidden where it is missing; with no security of its
// own, so it takes its folder's. Shared every way, so every taker can open it while another holds it.
UniqueFile OpenLockFile(const std::wstring& path);

}  // namespace ts
