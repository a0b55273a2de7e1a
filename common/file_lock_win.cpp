#include "common/file_lock_win.h"

#include <algorithm>
#include <utility>

namespace ts {

namespace {

// Far past the contents of any file locked here: a lock is enforced on reads and writes through other
// handles, so one inside a file would fail the reads of the file it guards.
constexpr ULONGLONG kLockedByte = 1ull << 40;

// Wine never finishes an overlapped lock that has to wait, and a waiting LockFileEx on a plain handle
// cannot be given a time limit: so a try at once, again after a short sleep, until the time is up.
constexpr DWORD kLongestStepMs = 25;

OVERLAPPED AtLockedByte() {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kLockedByte);
    at.OffsetHigh = static_cast<DWORD>(kLockedByte >> 32);
    return at;
}

bool TryLock(HANDLE file) {
    OVERLAPPED at = AtLockedByte();
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

}  // namespace

FileLock::FileLock(UniqueFile file, DWORD timeoutMs) : file_(std::move(file)) {
    if (!file_) return;
    const ULONGLONG start = GetTickCount64();
    DWORD step = 1;
    while (!(held_ = TryLock(file_.get()))) {
        const ULONGLONG waited = GetTickCount64() - start;
        if (waited >= timeoutMs) return;
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(step, timeoutMs - waited)));
        step = std::min(step * 2, kLongestStepMs);
    }
}

// Let go at once: the system frees the locks of a closed handle too, but only when it gets round to it.
FileLock::~FileLock() {
    if (!held_) return;
    OVERLAPPED at = AtLockedByte();
    UnlockFileEx(file_.get(), 0, 1, 0, &at);
}

FileLock::FileLock(FileLock&& other) noexcept
    : file_(std::move(other.file_)), held_(std::exchange(other.held_, false)) {}

UniqueFile OpenLockFile(const std::wstring& path) {
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
}

}  // namespace ts
