// A lock shared by processes of every session of the machine: a named mutex in the global namespace,
// held for the life of one owner. Two copies of the program (two sessions of one user, a command beside
// the running copy) take it around a read-change-write of what they share, so neither loses the other's
// change.
#pragma once

#include <windows.h>

#include <string>

#include "common/handles_win.h"

namespace ts {

class NamedLock {
public:
    // Waits up to `timeoutMs` for the lock named `name` (without "Global\"). A holder that ended
    // without letting go leaves the lock to the next.
    NamedLock(const std::wstring& name, DWORD timeoutMs);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    bool Held() const { return held_; }

private:
    UniqueKernelHandle mutex_;
    bool held_ = false;
};

// The user's security identifier as text ("S-1-5-21-..."), or "" where it cannot be read: names a lock
// that is this user's in every session and nobody else's.
std::wstring UserSidText();

// A name for a lock that stands for `path`: the same for every spelling of one file that differs only in
// the case of its letters.
std::wstring LockNameForPath(const std::wstring& prefix, const std::wstring& path);

}  // namespace ts
