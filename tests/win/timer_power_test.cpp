// The interval timer against the real SetTimer, and power control through its seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "power/shutdown_win.h"
#include "timer/timer_registry.h"
#include "timer/timer_win.h"

namespace ts {

class PowerTestAccess {
public:
    // Lets a test run the privilege step alone, without going on to the exit call that
    // ShutDownNTbasedWindows makes after it.
    static bool Enable(clsShutdown& s, bool enable) { return s.EnableShutdownPrivilege(enable); }
};

namespace {

// Pumps this thread's messages until `done` or the deadline.
template <typename Done>
bool PumpUntil(DWORD timeoutMs, Done done) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The condition is tested before the deadline, so one that already holds returns true even
    // with a timeout of 0.
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        // With no handles to wait for, this returns when a message arrives or after 20 ms, so the
        // condition and the deadline are looked at again even when the queue stays quiet.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        // The queue is emptied on each round because the wait above wakes for new input, not for
        // messages it has already reported. Timer callbacks run inside DispatchMessageW, on this
        // thread, so nothing ticks unless the test pumps.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return true;
}

TEST(IntervalTimer, TicksWhileRunningAndStopsCleanly) {
    Timer timer;
    // A plain int is enough: ticks are delivered on this thread while PumpUntil dispatches, never
    // in parallel with the checks.
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(50);
    EXPECT_FALSE(timer.Enabled()) << "setting the interval alone starts nothing";
    timer.SetEnabled(true);
    ASSERT_TRUE(timer.Enabled());
    EXPECT_NE(timer.SystemTimerId(), 0u);
    EXPECT_EQ(TimerRegistry::Instance().Find(timer.SystemTimerId()), &timer);
    ASSERT_TRUE(PumpUntil(5000, [&] { return ticks >= 3; }));

    // The id is read before the stop, because the lookup below needs the value the timer had while
    // it ran.
    const UINT_PTR id = timer.SystemTimerId();
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(TimerRegistry::Instance().Find(id), nullptr);
    const int stoppedAt = ticks;
    // The condition is never true, so this pumps for the full 300 ms, six intervals of 50 ms, and
    // gives a late tick every chance to show up. The return value is false by design and says
    // nothing.
    PumpUntil(300, [] { return false; });
    EXPECT_EQ(ticks, stoppedAt) << "a stopped timer ticked";
}

TEST(IntervalTimer, NonPositiveIntervalStartsNothing) {
    for (int interval : {0, -1, -1000}) {
        Timer timer;
        timer.SetInterval(interval);
        // Enabling with 0 or a negative interval must be refused quietly: the timer stays disabled
        // and its system id stays 0.
        timer.SetEnabled(true);
        EXPECT_FALSE(timer.Enabled()) << interval;
        EXPECT_EQ(timer.SystemTimerId(), 0u) << interval;
    }
}

TEST(IntervalTimer, TwoTimersEachGetOnlyTheirOwnTicks) {
    Timer fast, slow;
    int fastTicks = 0, slowTicks = 0;
    fast.OnTimer = [&] { ++fastTicks; };
    slow.OnTimer = [&] { ++slowTicks; };
    fast.SetInterval(30);
    // 100 seconds lies far beyond the 5 second limit of the pump, so no tick of the slow timer can
    // fall due in this test. If slowTicks moves, a tick of the fast timer was handed to the wrong
    // object.
    slow.SetInterval(100000);
    fast.SetEnabled(true);
    slow.SetEnabled(true);
    EXPECT_NE(fast.SystemTimerId(), slow.SystemTimerId());
    ASSERT_TRUE(PumpUntil(5000, [&] { return fastTicks >= 5; }));
    EXPECT_EQ(slowTicks, 0);
}

TEST(IntervalTimer, RestartWhileRunningKeepsOneSystemTimer) {
    // The registry is one instance shared by the whole process, so the tests compare with the size
    // at the start and not with a fixed number.
    const std::size_t before = TimerRegistry::Instance().Size();
    Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(100000);
    timer.SetEnabled(true);
    // Enabling a timer that already runs must not leave a second entry behind: the size has to
    // stay at before + 1.
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(TimerRegistry::Instance().Size(), before + 1);
    timer.SetInterval(30);  // takes effect at once
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(TimerRegistry::Instance().Size(), before + 1);
    // Two ticks within 5 seconds are possible only if the new 30 ms interval replaced the running
    // one of 100 seconds.
    EXPECT_TRUE(PumpUntil(5000, [&] { return ticks >= 2; }));
}

TEST(IntervalTimer, DestroyedWhileRunningLeavesNoEntryAndNoTick) {
    const std::size_t before = TimerRegistry::Instance().Size();
    {
        // The inner block ends the timer's life while it is still enabled, so its destructor alone
        // has to stop it and take it out of the registry.
        Timer timer;
        timer.OnTimer = [] { FAIL() << "tick after destruction"; };
        timer.SetInterval(10);
        timer.SetEnabled(true);
        ASSERT_EQ(TimerRegistry::Instance().Size(), before + 1);
    }
    EXPECT_EQ(TimerRegistry::Instance().Size(), before);
    // Pumping after the destruction would deliver a tick still on its way, and the handler would
    // then fail the test.
    PumpUntil(200, [] { return false; });
}

// A scripted PowerApi: each call is logged; results come from the test.
struct FakePower {
    // The fakes are static functions whose signatures have no room for a context pointer, so
    // script and log are static too. They outlive a case, and each case has to set them afresh.
    static std::vector<std::string> log;
    static BOOL open, lookup, adjust, exitResult;
    static int adjustCalls;
    static BOOL WINAPI Open(HANDLE, DWORD access, PHANDLE token) {
        log.push_back("open " + std::to_string(access));
        *token = open ? reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1234)) : nullptr;
        return open;
    }
    static BOOL WINAPI Lookup(LPCWSTR, LPCWSTR name, PLUID) {
        // Any other privilege name is logged as "lookup ?", which no expected list contains, so
        // the case fails on it.
        log.push_back(std::wstring(name) == L"SeShutdownPrivilege" ? "lookup" : "lookup ?");
        return lookup;
    }
    static BOOL WINAPI Adjust(HANDLE, BOOL, PTOKEN_PRIVILEGES p, DWORD, PTOKEN_PRIVILEGES, PDWORD) {
        // The logged attribute tells the two directions apart: "adjust 2" switches the privilege
        // on and "adjust 0" switches it off.
        log.push_back(std::string("adjust ") + std::to_string(p->Privileges[0].Attributes));
        ++adjustCalls;
        // 2: done, but not all assigned, as for an account without the privilege.
        const BOOL result = adjustCalls == 1 ? adjust : adjustSecond;
        // AdjustTokenPrivileges reports success even when it could not assign everything; only the
        // last error tells. A scripted 2 therefore returns TRUE with ERROR_NOT_ALL_ASSIGNED, while
        // 1 returns TRUE with ERROR_SUCCESS, which also clears an older error.
        SetLastError(result == 2 ? ERROR_NOT_ALL_ASSIGNED : ERROR_SUCCESS);
        return result != 0;
    }
    static BOOL adjustSecond;
    static BOOL WINAPI Exit(UINT flags, DWORD reserved) {
        log.push_back("exit " + std::to_string(flags) + "," + std::to_string(reserved));
        return exitResult;
    }
    static BOOL WINAPI Close(HANDLE) {
        log.push_back("close");
        return TRUE;
    }
    // Logs the first characters of the system's German text, after the Chinese line that must lead.
    static int WINAPI Box(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
        const std::wstring t(text);
        // The first blank line separates the Chinese part from the system's text. Without one, the
        // whole message counts as both parts and the entry is marked "no Chinese line".
        const std::size_t split = t.find(L"\n\n");
        const std::wstring chinese = t.substr(0, split);
        lastChinese = chinese;
        const bool leads = split != std::wstring::npos &&
                           chinese.find(verb) != std::wstring::npos;
        const std::wstring german = split == std::wstring::npos ? t : t.substr(split + 2);
        // Twelve characters are enough to tell the messages apart. A box of type 48 whose system
        // text starts with "Das Handle f" gives "box 48 Das Handle f"; a wrong caption or a
        // missing Chinese line adds words that break the comparison.
        log.push_back("box " + std::to_string(type) + (std::wstring(caption) == L"定时关机" ? "" : " bad caption") +
                      (leads ? "" : " no Chinese line") + " " + std::string(german.begin(), german.begin() + 12));
        return IDOK;
    }
    static std::wstring verb;
    static std::wstring lastChinese;
    static PowerApi Api() {
        // Members not replaced here keep the defaults of PowerApi, so a test that reaches further
        // functions must replace those itself, as SleepAndHibernate does.
        PowerApi api;
        api.openProcessToken = Open;
        api.lookupPrivilegeValue = Lookup;
        api.adjustTokenPrivileges = Adjust;
        api.exitWindowsEx = Exit;
        api.closeHandle = Close;
        api.messageBox = Box;
        return api;
    }
};
std::vector<std::string> FakePower::log;
std::wstring FakePower::verb;
std::wstring FakePower::lastChinese;
BOOL FakePower::open, FakePower::lookup, FakePower::adjust, FakePower::adjustSecond, FakePower::exitResult;
int FakePower::adjustCalls;

struct PowerCase {
    const char* name;
    unsigned mode;
    // adjust answers the first privilege change of a case and adjustSecond the later one. 0 is a
    // failure, 1 a success, and 2 a success with the privilege not assigned.
    BOOL open, lookup, adjust, adjustSecond, exitResult;
    bool result;
    std::vector<std::string> calls;
};

TEST(PowerControl, CallOrderMessagesAndResults) {
    const std::string box = "box 48 ";
    // Modes 8 and 2 need the privilege, so it is switched on, the request is made, and it is
    // switched off again, also when the request is refused. If switching on fails, there is no
    // exit entry and the result is false. If only switching off fails, a box appears but the
    // result stays true, because the request went through.
    const PowerCase cases[] = {
        {"power off", 8, 1, 1, 1, 1, 1, true,
         {"open 32", "lookup", "adjust 2", "close", "exit 8,2147483648", "open 32", "lookup", "adjust 0", "close"}},
        {"reboot", 2, 1, 1, 1, 1, 1, true,
         {"open 32", "lookup", "adjust 2", "close", "exit 2,2147483648", "open 32", "lookup", "adjust 0", "close"}},
        {"log off needs no privilege", 0, 1, 1, 1, 1, 1, true, {"exit 0,2147483648"}},
        {"force alone needs no privilege", 4, 1, 1, 1, 1, 1, true, {"exit 4,2147483648"}},
        {"token refused", 8, 0, 1, 1, 1, 1, false, {"open 32", box + "Das Handle f", box + "Das Privileg"}},
        {"lookup fails", 8, 1, 0, 1, 1, 1, false, {"open 32", "lookup", box + "Der aktuelle", "close", box + "Das Privileg"}},
        {"adjust fails", 2, 1, 1, 0, 1, 1, false,
         {"open 32", "lookup", "adjust 2", box + "Das Privileg", "close", box + "Das Privileg"}},
        {"the account lacks the privilege: its own message, and no request", 8, 1, 1, 2, 1, 1, false,
         {"open 32", "lookup", "adjust 2", "close", box + "Das Privileg"}},
        {"request refused", 8, 1, 1, 1, 1, 0, false,
         {"open 32", "lookup", "adjust 2", "close", "exit 8,2147483648", box + "Das System k", "open 32", "lookup", "adjust 0",
          "close"}},
        {"disabling fails after success", 8, 1, 1, 1, 0, 1, true,
         {"open 32", "lookup", "adjust 2", "close", "exit 8,2147483648", "open 32", "lookup", "adjust 0", box + "Das Privileg",
          "close"}},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakePower::log.clear();
        FakePower::open = c.open;
        FakePower::lookup = c.lookup;
        FakePower::adjust = c.adjust;
        FakePower::adjustSecond = c.adjustSecond;
        FakePower::exitResult = c.exitResult;
        // Without this reset the first change of the next case would count as a later one and take
        // its answer from adjustSecond.
        FakePower::adjustCalls = 0;
        // Picks the word the Chinese line must contain: mode 2 has the reboot bit and expects 重启,
        // mode 8 does not and expects 关机. Modes 0 and 4 also get 关机, but their cases show no box.
        FakePower::verb = (c.mode & EWX_REBOOT) ? L"重启" : L"关机";
        clsShutdown power(FakePower::Api());
        EXPECT_EQ(power.ShutDownNTbasedWindows(c.mode), c.result);
        // The whole log is compared, so a missing, extra or swapped call fails the case, not just
        // a wrong result.
        EXPECT_EQ(FakePower::log, c.calls);
        // A standard user without the privilege hears that, not that a policy refused the request.
        if (c.adjust == 2) {
            // rfind with position 0 looks only at the start of the string, so this is a
            // starts-with test.
            EXPECT_EQ(FakePower::lastChinese.rfind(L"这个账户没有关机权限", 0), 0u);
        }
    }
}

// Stands in for the message box so that a failure is reported by the test and no modal dialog
// waits for a click. It returns IDOK, so the caller goes on as if the box had been closed.
int WINAPI UnexpectedMessage(HWND, LPCWSTR text, LPCWSTR, UINT) {
    ADD_FAILURE() << "unexpected message: " << std::wstring(text).size() << " characters";
    return IDOK;
}

TEST(PowerControl, PrivilegeStepWithTheRealApi) {
    // Only the privilege step: the real ExitWindowsEx would end the session.
    PowerApi api;
    api.messageBox = UnexpectedMessage;
    clsShutdown power(api);
    EXPECT_TRUE(PowerTestAccess::Enable(power, true));
    // Switching off comes last, so the test process does not keep the privilege enabled for the
    // tests after it.
    EXPECT_TRUE(PowerTestAccess::Enable(power, false));
}

// Sleep and hibernation through the same seam: the privilege around the call, a hibernation switched off
// refused before it, and each failure told with its Chinese line and the system's own text.
struct FakeSuspend {
    static BOOLEAN capsKnown, s3, s4, hiberFile, modernStandby, result;
    static DWORD error;
    static BOOLEAN WINAPI Caps(PSYSTEM_POWER_CAPABILITIES caps) {
        // Writes to FakePower's log, so that the capability query, the privilege steps, the
        // suspend call and the box form one ordered list.
        FakePower::log.push_back("caps");
        if (!capsKnown) return FALSE;
        // Everything but the fields set below reads as zero. When capsKnown is false the function
        // has already returned, and the structure stays as the caller left it.
        ZeroMemory(caps, sizeof *caps);
        caps->SystemS3 = s3;
        caps->SystemS4 = s4;
        caps->HiberFilePresent = hiberFile;
        caps->spare2[2] = modernStandby;
        return TRUE;
    }
    static BOOLEAN WINAPI Suspend(BOOLEAN hibernate, BOOLEAN force, BOOLEAN noWake) {
        // The three digits are hibernate, force and noWake in that order: "suspend 100" is a
        // hibernation that is not forced and leaves wake events enabled.
        FakePower::log.push_back("suspend " + std::to_string(hibernate) + std::to_string(force) + std::to_string(noWake));
        SetLastError(result ? ERROR_SUCCESS : error);
        return result;
    }
    static std::wstring text;
    static int WINAPI Box(HWND, LPCWSTR message, LPCWSTR caption, UINT) {
        // The full text is kept for the checks in the test, and the log only records that a box
        // appeared and when.
        text = message;
        FakePower::log.push_back(std::string("box") + (std::wstring(caption) == L"定时关机" ? "" : " bad caption"));
        return IDOK;
    }
};
BOOLEAN FakeSuspend::capsKnown, FakeSuspend::s3, FakeSuspend::s4, FakeSuspend::hiberFile, FakeSuspend::modernStandby,
    FakeSuspend::result;
DWORD FakeSuspend::error;
std::wstring FakeSuspend::text;

TEST(PowerControl, SleepAndHibernate) {
    const std::vector<std::string> enable = {"open 32", "lookup", "adjust 2", "close"};
    const std::vector<std::string> disable = {"open 32", "lookup", "adjust 0", "close"};
    // Joins the parts into one flat list. A successful sleep has ten entries: caps, four for
    // switching on, the suspend call, and four for switching off.
    auto calls = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* name;
        bool hibernate;
        BOOLEAN capsKnown, s3, s4, hiberFile, modernStandby;
        BOOL adjust;  // 2: the account lacks the privilege
        BOOLEAN result;
        DWORD error;
        bool made;
        std::vector<std::string> log;
        const wchar_t* told;  // how the message starts; nullptr: none
    };
    // A missing hibernation file is enough to refuse, even with s4 set, and the privilege is then
    // never touched. Unknown abilities are not read as "off": the call is still made. An account
    // without the privilege gets neither the suspend call nor the switching off.
    const Case cases[] = {
        {"sleep", false, 1, 1, 1, 1, 0, 1, 1, 0, true,
         calls({{"caps"}, enable, {"suspend 000"}, disable}), nullptr},
        {"hibernate", true, 1, 1, 1, 1, 0, 1, 1, 0, true,
         calls({{"caps"}, enable, {"suspend 100"}, disable}), nullptr},
        {"hibernation off: refused before the call, no sleep instead", true, 1, 1, 1, 0, 0, 1, 1, 0, false,
         {"caps", "box"}, L"这台电脑关闭了休眠，所以没有休眠。"},
        {"abilities unknown: the call decides", true, 0, 0, 0, 0, 0, 1, 1, 0, true,
         calls({{"caps"}, enable, {"suspend 100"}, disable}), nullptr},
        {"modern standby refuses a sleep", false, 1, 0, 1, 1, 1, 1, 0, ERROR_NOT_SUPPORTED, false,
         calls({{"caps"}, enable, {"suspend 000"}, disable, {"box"}}), L"这台电脑使用“现代待机”"},
        {"a driver's veto", false, 1, 1, 1, 1, 0, 1, 0, ERROR_GEN_FAILURE, false,
         calls({{"caps"}, enable, {"suspend 000"}, disable, {"box"}}), L"Windows 没有让电脑睡眠"},
        {"the account lacks the privilege", false, 1, 1, 1, 1, 0, 2, 1, 0, false,
         {"caps", "open 32", "lookup", "adjust 2", "close", "box"}, L"这个账户没有关机权限，所以没有睡眠。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePower::log.clear();
        FakePower::open = FakePower::lookup = TRUE;
        FakePower::adjust = c.adjust;
        FakePower::adjustSecond = TRUE;
        FakePower::adjustCalls = 0;
        FakeSuspend::capsKnown = c.capsKnown;
        FakeSuspend::s3 = c.s3;
        FakeSuspend::s4 = c.s4;
        FakeSuspend::hiberFile = c.hiberFile;
        FakeSuspend::modernStandby = c.modernStandby;
        FakeSuspend::result = c.result;
        FakeSuspend::error = c.error;
        FakeSuspend::text.clear();
        PowerApi api = FakePower::Api();
        api.getPwrCapabilities = FakeSuspend::Caps;
        api.setSuspendState = FakeSuspend::Suspend;
        // Has to come after FakePower::Api(), which sets its own box; that one expects a different
        // message layout.
        api.messageBox = FakeSuspend::Box;
        clsShutdown power(api);
        EXPECT_EQ(power.Suspend(c.hibernate), c.made);
        EXPECT_EQ(FakePower::log, c.log);
        if (c.told) {
            EXPECT_EQ(FakeSuspend::text.rfind(c.told, 0), 0u);
            EXPECT_NE(FakeSuspend::text.find(L"本程序继续运行"), std::wstring::npos);
        }
        // A failure in the call adds the system's own words and its number.
        if (c.error) {
            // The box comes after the privilege is switched off, and the fake Adjust sets the last
            // error to ERROR_SUCCESS on the way. The number, such as "(50)" for
            // ERROR_NOT_SUPPORTED, can only be right if the error was saved straight after the
            // suspend call.
            EXPECT_NE(FakeSuspend::text.find(L"(" + std::to_wstring(c.error) + L")"), std::wstring::npos);
        }
    }
}

// The real powrprof, by its path in the system folder: the abilities are read, whatever they say here.
TEST(PowerControl, SleepAbilitiesFromTheSystem) {
    const SleepAbilities a = ReadSleepAbilities();
    EXPECT_TRUE(a.known);
    // The values depend on the machine, so they are printed for whoever reads the test output and
    // not asserted.
    std::printf("sleep %d hibernate %d file %d modern standby %d\n", a.s3, a.s4, a.hiberFile, a.modernStandby);
}

}  // namespace
}  // namespace ts
