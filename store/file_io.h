// Whole-file reads and saves. Paths are UTF-8.
#pragma once

#include <memory>
#include <string>

namespace ts {

enum class FileRead { Read, Missing, Failed, InUse };

// Reads the whole file into *bytes (cleared first). Missing: there is no such file. InUse: another
// program holds it open without sharing it, or has locked part of it: worth a try again.
FileRead ReadWholeFile(const std::string& path, std::string* bytes);

// Puts `bytes` in place of the file, or creates it. The new contents go to a temporary file beside it
// (see TempFileName), flushed, which then takes the file's place, so the file is always either wholly
// old or wholly new; an existing file keeps its attributes, permissions and streams. Two cases are
// written in place instead, flushed, as the profile functions would write them: a file with other
// hard links (a replacement would part them from it), and a folder where no new file can be made but
// the file itself may be written. A read-only file is refused. On failure the old file is left as it was, no temporary file stays,
// and *errorReason (if given) gets the system's message for the step that failed; *inUse (if given) says
// whether that step failed because another program held the file (worth a try again).
bool SaveWholeFile(const std::string& path, const std::string& bytes, std::string* errorReason,
                   bool* inUse = nullptr);

// Held by every writer of one file around its read-change-replace: the settings dialog, a command beside
// the running copy, a copy in another session or run by another user from the same folder. Without it
// two writers that read the same old file each put their own change in its place, and one is lost. A
// lock, not the running copy writing on everyone's behalf: a writer with no copy running, or with a copy
// that hangs, still writes, and no writer's change goes through another's memory.
//
// The writer's time is spent on two waits, `waitMs` in all: for the lock, and, once it holds it, for
// another program that holds the file itself open (WaitWhileInUse). 5 s by default, what the guide
// promises a command: it fails only where the file was kept busy that long. A writer on the window's
// thread may ask for a few milliseconds instead.
class FileWriteLock {
public:
    static constexpr unsigned kWriterWaitMs = 5000;
    explicit FileWriteLock(const std::string& path, unsigned waitMs = kWriterWaitMs);
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;
    bool Held() const { return held_; }

    // After a read or save found the file in use: waits, without spinning, until something in the
    // file's folder changes (the other program writing it) or a short step passes, within the writer's
    // time. False, at once, once that time is spent.
    bool WaitWhileInUse();

private:
    struct State;
    std::unique_ptr<State> state_;  // the system's lock, the writer's deadline, the folder's change notice
    bool held_ = false;
};

// Removes the temporary files that saves interrupted by a crash or a power cut left beside the file.
void RemoveLeftoverTemporaries(const std::string& path);

// The system's message for the last error of the calling thread (GetLastError or errno), as UTF-8.
std::string LastSystemErrorText();

// The name of a save's temporary file beside `fileName`: "timer.ini.~<process>-<n>.tmp".
std::string TempFileName(const std::string& fileName, unsigned long process, unsigned long n);

// Whether `name` is such a temporary file of `fileName`, made by any process (ASCII case ignored).
bool IsTempFileOf(const std::string& name, const std::string& fileName);

}  // namespace ts
