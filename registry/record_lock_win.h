// The lock of the user's record of requests (registry/request_record_win.h), taken by every copy of the
// program the user runs around its read-merge-write of the record.
#pragma once

#include <windows.h>

#include "common/file_lock_win.h"

namespace ts {

// A lock file in the user's own local profile, %LOCALAPPDATA%\松汐定时关机\record.lock, made with the
// profile's permissions: only the user, SYSTEM and administrators can create or open it, so no other
// account can take it first or hold it. The worst holder is one of those keeping it for ever (a copy of
// the program that hangs holding it): every other copy then waits out its `timeoutMs` at each sync and
// goes on without the record, which stays as it was. Not held where the profile has no such folder.
FileLock TakeRecordLock(DWORD timeoutMs);

}  // namespace ts
