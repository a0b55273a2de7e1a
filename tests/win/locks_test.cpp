// The locks every writer of the user's record and of a settings file takes, held by another handle, by
// another process, and squatted under the names an earlier version locked by; and a writer waiting out
// another program that holds the settings file itself.
#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/file_lock_win.h"
#include "common/handles_win.h"
#include "common/wide_win.h"
#include "dialogs/saving.h"
#include "registry/record_lock_win.h"
#include "store/codepage.h"
#include "store/file_io.h"
#include "store/settings_file.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

ULONGLONG Since(ULONGLONG start) { return GetTickCount64() - start; }

class Locks : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        dir_ = fs::path(temp) / (L"ts-locks-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64()));
        fs::create_directories(dir_);
        path_ = Narrow((dir_ / L"timer.ini").wstring());
        std::ofstream(dir_ / L"timer.ini", std::ios::binary) << Utf8ToGbk("[关机]\r\n每天定时关机=07:00\r\n");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Contents() const {
        std::ifstream in(dir_ / L"timer.ini", std::ios::binary);
        return GbkToUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

    // The two locks, each taken for up to `ms`; what comes back holds it, and is empty where not had.
    struct Kind {
        const char* what;
        std::function<std::shared_ptr<void>(DWORD ms)> take;
    };
    std::vector<Kind> Kinds() const {
        const std::string path = path_;
        return {
            {"the record's lock",
             [](DWORD ms) -> std::shared_ptr<void> {
                 auto lock = std::make_shared<FileLock>(TakeRecordLock(ms));
                 return lock->Held() ? lock : nullptr;
             }},
            {"the settings file's lock",
             [path](DWORD ms) -> std::shared_ptr<void> {
                 auto lock = std::make_shared<FileWriteLock>(path, ms);
                 return lock->Held() ? lock : nullptr;
             }},
        };
    }

    fs::path dir_;
    std::string path_;
};

// A copy of the program elsewhere holds it: a short try, as the window's thread makes, comes back at once
// without it; a longer wait gets it once the holder lets go.
TEST_F(Locks, ShortTryFailsWhileHeldAndALongerWaitGetsItWhenLetGo) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.what);
        std::shared_ptr<void> holder = kind.take(1000);
        ASSERT_TRUE(holder);
        ULONGLONG start = GetTickCount64();
        EXPECT_FALSE(kind.take(5));
        EXPECT_LT(Since(start), 500u) << "a short try waited";
        std::thread letGo([&holder] {
            Sleep(400);
            holder.reset();
        });
        start = GetTickCount64();
        EXPECT_TRUE(kind.take(3000));
        const ULONGLONG waited = Since(start);
        letGo.join();
        EXPECT_GE(waited, 350u) << "had while still held";
        EXPECT_LT(waited, 2500u);
    }
}

// In the child process started below: takes the lock TS_HOLD_LOCK names, says so, and holds it until
// killed.
std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(value, length);
}

TEST(LockHolder, HoldsUntilKilled) {
    const std::wstring which = Environment(L"TS_HOLD_LOCK");
    const std::wstring event = Environment(L"TS_HOLD_LOCK_EVENT");
    if (which.empty() || event.empty()) GTEST_SKIP() << "the other process of Locks.AProcessThatEndsHoldingItLetsGo";
    std::shared_ptr<void> held;
    if (which == L"record") {
        held = std::make_shared<FileLock>(TakeRecordLock(5000));
    } else {
        held = std::make_shared<FileWriteLock>(Narrow(which), 5000);
    }
    UniqueKernelHandle said(OpenEventW(EVENT_MODIFY_STATE, FALSE, event.c_str()));
    ASSERT_TRUE(said);
    SetEvent(said.get());
    Sleep(INFINITE);
}

// A copy that crashes, or is ended from Task Manager, holding the lock leaves it to the next.
TEST_F(Locks, AProcessThatEndsHoldingItLetsGo) {
    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    const std::vector<std::string> which = {"record", path_};
    const std::vector<Kind> kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].what);
        const std::wstring eventName = L"ts-lock-held-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(i);
        UniqueKernelHandle held(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
        ASSERT_TRUE(held);
        SetEnvironmentVariableW(L"TS_HOLD_LOCK", Widen(which[i]).c_str());
        SetEnvironmentVariableW(L"TS_HOLD_LOCK_EVENT", eventName.c_str());
        std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=LockHolder.HoldsUntilKilled";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableW(L"TS_HOLD_LOCK", nullptr);
        SetEnvironmentVariableW(L"TS_HOLD_LOCK_EVENT", nullptr);
        ASSERT_TRUE(started);
        UniqueKernelHandle process(pi.hProcess);
        UniqueKernelHandle thread(pi.hThread);
        const HANDLE either[] = {held.get(), process.get()};
        ASSERT_EQ(WaitForMultipleObjects(2, either, FALSE, 60000), WAIT_OBJECT_0) << "the other process did not take it";
        EXPECT_FALSE(kinds[i].take(50)) << "had while the other process holds it";
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), 10000);
        EXPECT_TRUE(kinds[i].take(3000)) << "still held after the holder ended";
    }
}

// The names an earlier version locked by, in the global namespace, where any account could make them.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
    UniqueKernelHandle ownToken(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return std::wstring();
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return std::wstring();
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

std::wstring EarlierFileLockName(const std::string& path) {
    std::wstring upper = Widen(path);
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    unsigned long long hash = 1469598103934665603ull;
    for (wchar_t ch : upper) {
        hash ^= static_cast<unsigned long long>(ch == L'/' ? L'\\' : ch);
        hash *= 1099511628211ull;
    }
    wchar_t digits[17];
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789ABCDEF"[hash & 15];
    digits[16] = L'\0';
    return L"Global\\TimedShutdown.File." + std::wstring(digits);
}

// Another account made those names first, with a descriptor that lets everyone open and wait on them, and
// holds them (on a thread of its own, so this thread could not take them again as their owner): neither
// lock minds.
TEST_F(Locks, ASquatterOnTheEarlierGlobalNamesStopsNothing) {
    const std::wstring sid = UserSid();
    ASSERT_FALSE(sid.empty());
    const std::vector<std::wstring> names = {L"Global\\TimedShutdown.Record." + sid, EarlierFileLockName(path_)};
    UniqueKernelHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    int squatted = 0;
    std::thread squatter([&] {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1, &descriptor,
                                                             nullptr);
        SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
        std::vector<UniqueKernelHandle> held;
        for (const std::wstring& name : names) {
            held.emplace_back(CreateMutexW(descriptor ? &attributes : nullptr, TRUE, name.c_str()));
            if (held.back()) ++squatted;
        }
        LocalFree(descriptor);
        SetEvent(made.get());
        WaitForSingleObject(done.get(), INFINITE);
    });
    WaitForSingleObject(made.get(), INFINITE);
    EXPECT_EQ(squatted, 2);

    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.what);
        EXPECT_TRUE(kind.take(50));
    }
    std::string reason;
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(WriteIniSection(path_, "关机", {{"每天定时关机", "22:00"}}, &reason)) << reason;
    EXPECT_LT(Since(start), 1000u);
    EXPECT_EQ(Contents(), "[关机]\r\n每天定时关机=22:00\r\n");
    SetEvent(done.get());
    squatter.join();
}

// Another program holds timer.ini open without sharing it, as the command writes: a holder that lets go
// within the writer's 5 s costs only the wait; one that keeps it longer gets the busy message, and the
// file stays as it was.
TEST_F(Locks, AWriterWaitsOutAProgramHoldingTheFileFor5Seconds) {
    struct Case {
        DWORD heldMs;
        const char* date;
        bool written;
    };
    const Case cases[] = {{3000, "2030-01-01", true}, {6000, "2030-01-02", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldMs);
        const std::string before = Contents();
        UniqueFile holder(CreateFileW(Widen(path_).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        std::thread letGo([&holder, &c] {
            Sleep(c.heldMs);
            holder.reset();
        });
        std::string reason;
        const ULONGLONG start = GetTickCount64();
        const bool written = WriteIniSection(path_, "关机", {{"定时关机日期", c.date}, {"定时关机时间", "08:00"}}, &reason);
        const ULONGLONG waited = Since(start);
        letGo.join();
        EXPECT_EQ(written, c.written) << reason;
        if (c.written) {
            EXPECT_GE(waited, c.heldMs - 100);
            EXPECT_EQ(Contents(), "[关机]\r\n每天定时关机=07:00\r\n定时关机日期=2030-01-01\r\n定时关机时间=08:00\r\n");
        } else {
            EXPECT_GE(waited, 4900u);
            EXPECT_LT(waited, c.heldMs) << "waited for the holder beyond the writer's 5 s";
            EXPECT_EQ(Contents(), before);
            EXPECT_EQ(SaveFailureText(path_, reason).rfind("无法保存设置。", 0), 0u);
            EXPECT_NE(reason.find("等了 5 秒"), std::string::npos) << reason;
        }
    }
}

}  // namespace
}  // namespace ts
