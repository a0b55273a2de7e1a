// The running time since power-on from the system's real readings.
#include "power/uptime_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ts {
namespace {

// Whatever each source gives on this system, the running time is never more than the tick count,
// never "negative" (wrapped), and names the same start of the system a moment later.
TEST(UptimeReadings, SaneNextToTheTickCount) {
    const auto readNow = [](std::optional<std::uint64_t> resumeTickMs) {
        return ReadUptime(GetTickCount64(), ReadAwakeMs(), resumeTickMs);
    };
    const UptimeReadings first = readNow(std::nullopt);
    const RunningTime running = RunningSinceSwitchOn(first);
    std::printf("tick %llu ms, unbiased %s, last wake %s, last sleep %s\n",
                static_cast<unsigned long long>(first.tickMs),
                first.unbiasedMs ? std::to_string(*first.unbiasedMs).c_str() : "none",
                first.lastWakeMs ? std::to_string(*first.lastWakeMs).c_str() : "none",
                first.lastSleepMs ? std::to_string(*first.lastSleepMs).c_str() : "none");
    EXPECT_LE(running.ms, first.tickMs);
    EXPECT_LE(running.start.switchedOnTickMs, first.tickMs);
    // QueryUnbiasedInterruptTime is on every supported system.
    ASSERT_TRUE(first.unbiasedMs.has_value());
    EXPECT_LE(*first.unbiasedMs, first.tickMs + 1000);
    Sleep(300);
    const UptimeReadings second = readNow(std::nullopt);
    const RunningTime later = RunningSinceSwitchOn(second);
    EXPECT_GE(later.ms, running.ms + 250);
    EXPECT_TRUE(SameStartOfSystem(running.start, later.start));
    // A resume this program heard of starts the count there.
    const RunningTime resumed = RunningSinceSwitchOn(readNow(second.tickMs));
    EXPECT_LT(resumed.ms, 1000u);
}

constexpr char kChildFile[] = "TS_KERNEL_START_FILE";

// In the second process the test below starts: writes the kernel start it reads.
TEST(UptimeReadings, SecondProcessWritesItsKernelStart) {
    const char* file = std::getenv(kChildFile);
    if (!file) GTEST_SKIP() << "run by KernelStartIsOneForEveryProcess";
    const std::optional<std::int64_t> start = ReadKernelStartMs();
    std::FILE* out = std::fopen(file, "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out, "%lld", start ? static_cast<long long>(*start) : -1LL);
    std::fclose(out);
}

// The kernel start is read, lies before now on the UTC clock, and is the same in another process.
TEST(UptimeReadings, KernelStartIsOneForEveryProcess) {
    const std::optional<std::int64_t> start = ReadKernelStartMs();
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(ReadKernelStartMs(), start);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::int64_t utcMs =
        static_cast<std::int64_t>((static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime) / 10000);
    std::printf("kernel start %lld ms (UTC since 1601), %lld s before now; tick count %llu s\n",
                static_cast<long long>(*start), static_cast<long long>((utcMs - *start) / 1000),
                static_cast<unsigned long long>(GetTickCount64() / 1000));
    EXPECT_LT(*start, utcMs + 60000);
    EXPECT_EQ(ReadUptime(GetTickCount64(), ReadAwakeMs(), std::nullopt).kernelStartMs, start);

    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    wchar_t file[MAX_PATH];
    ASSERT_NE(GetTempFileNameW(folder, L"tsk", 0, file), 0u);
    ASSERT_TRUE(SetEnvironmentVariableW(L"TS_KERNEL_START_FILE", file));
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=UptimeReadings.SecondProcessWritesItsKernelStart";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(L"TS_KERNEL_START_FILE", nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::FILE* in = _wfopen(file, L"r");
    ASSERT_NE(in, nullptr);
    long long other = 0;
    const int read = std::fscanf(in, "%lld", &other);
    std::fclose(in);
    DeleteFileW(file);
    ASSERT_EQ(read, 1);
    std::printf("the second process read %lld\n", other);
    EXPECT_TRUE(SameKernelStart(other, start));
}

}  // namespace
}  // namespace ts
