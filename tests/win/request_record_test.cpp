// The user's record of requests in the real registry (Wine's, or Windows'): as the program writes it,
// as an earlier version left it, as another program may have, and as two copies of the program (two
// sessions of one user) write it at once.
#include "registry/request_record_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/wide_win.h"
#include "power/uptime_win.h"
#include "registry/reg_win.h"

namespace ts {
namespace {

// The exchange the program's keeper and window make, done at once: read under the lock, merge into the
// scheduler, write what it then holds where nobody wrote since, again where somebody did. False where
// the lock or a value could not be had.
bool SyncRecords(Scheduler& scheduler, const Clocks& clocks) {
    constexpr DWORD kWaitMs = 2000;
    RecordPass pass = PassRecords(nullptr, nullptr, kWaitMs);
    for (int round = 0; round < 3 && pass.locked; ++round) {
        RecordTexts base;
        RecordTexts mine;
        for (int a = 0; a < kPowerActions; ++a) {
            const PowerAction action = kPowerActionsInOrder[a];
            if (!pass.kept[a]) return false;
            base[a] = *pass.kept[a];
            scheduler.Merge(action, ParseKept(base[a], clocks), clocks);
            mine[a] = RecordText(scheduler.Record(action), ReadKernelStartMs());
        }
        if (mine == base) return true;
        pass = PassRecords(&mine, &base, kWaitMs);
        if (pass.locked && !pass.stale) return !pass.writeFailed;
    }
    return false;
}

// The action's record as kept; empty where there is none or it does not read.
ActionRecord ReadRecord(PowerAction action, const Clocks& clocks) {
    const RecordPass pass = PassRecords(nullptr, nullptr, 2000);
    const auto& text = pass.kept[static_cast<int>(action)];
    return text ? ParseKept(*text, clocks) : ActionRecord{};
}

void DeleteRecords() {
    UniqueRegKey software;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, software.put()) == ERROR_SUCCESS) {
        RegDeleteTreeW(software.get(), Widen("松汐定时关机").c_str());
    }
}

class RequestRecord : public testing::Test {
protected:
    void SetUp() override { DeleteRecords(); }
    void TearDown() override { DeleteRecords(); }
};

Clocks At(std::int64_t minute, std::uint64_t tickMs = 5000) {
    Clocks c;
    c.now = MinuteStart(minute);
    c.tickMs = tickMs;
    return c;
}

// A copy of the program whose restart schedule at `minute` is announced now, and cancelled.
Scheduler WithCancel(std::int64_t minute) {
    Scheduler s;
    ScheduleSet daily;
    const LocalDateTime t = MinuteStart(minute);
    daily.DailyTime = std::to_string(t.hour) + ":" + std::to_string(t.minute);
    s.SetSchedules({ActionSchedules{}, ActionSchedules{daily, 0}});
    Clocks before = At(minute - 1);
    const Request notice = s.Tick(before).notice;
    EXPECT_TRUE(notice.Valid());
    EXPECT_TRUE(s.Cancel(notice, before));
    return s;
}

void SetText(const std::string& name, DWORD type, const std::wstring& text) {
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(kRecordSubkey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), Widen(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

TEST_F(RequestRecord, WrittenAndReadBackInALastingKey) {
    const std::int64_t minute = 29876543;
    Scheduler s = WithCancel(minute);
    ASSERT_TRUE(SyncRecords(s, At(minute)));
    EXPECT_EQ(ReadRecord(PowerAction::Restart, At(minute)), s.Record(PowerAction::Restart));
    EXPECT_EQ(ReadRecord(PowerAction::Shutdown, At(minute)), ActionRecord{});
    DWORD type = REG_NONE;
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kRecordSubkey, "重启", type),
              "3;S" + std::to_string(*ReadKernelStartMs()) + ";C29876543/" + std::to_string(kKeepMs) + "@5000");
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kRecordSubkey, "关机", type), "") << "nothing kept, no value";
    // Only a volatile key refuses a lasting child: the registry's own proof that this one lasts.
    UniqueRegKey child;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(std::string(kRecordSubkey) + "\\lasting").c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, child.put(), nullptr),
              ERROR_SUCCESS);
    // A fresh run of the program (a restart of Windows a minute later) reads it back whole.
    Scheduler fresh;
    ASSERT_TRUE(SyncRecords(fresh, At(minute + 1, 65000)));
    EXPECT_EQ(fresh.Record(PowerAction::Restart), s.Record(PowerAction::Restart));
    // A day of real time later, with the clock a day on, nothing is left to remember: the value goes.
    ASSERT_TRUE(SyncRecords(fresh, At(minute + 26 * 60, 5000 + kKeepMs + 1)));
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kRecordSubkey, "重启", type), "");
    EXPECT_EQ(ReadRecord(PowerAction::Restart, At(minute)), ActionRecord{});
}

// An earlier version's volatile key with its own values: replaced by a lasting one on the first write.
TEST_F(RequestRecord, AnEarlierVolatileKeyGivesWay) {
    UniqueRegKey old;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(kEarlierRecordSubkey).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_WRITE, nullptr, old.put(), nullptr),
              ERROR_SUCCESS);
    const std::wstring text = L"29876543";
    ASSERT_EQ(RegSetValueExW(old.get(), Widen("关机-取消的分钟").c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.c_str()), 18),
              ERROR_SUCCESS);
    old.reset();
    Scheduler s = WithCancel(29876600);
    ASSERT_TRUE(SyncRecords(s, At(29876600)));
    EXPECT_EQ(ReadRecord(PowerAction::Restart, At(29876600)), s.Record(PowerAction::Restart));
    DWORD type = REG_NONE;
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kEarlierRecordSubkey, "关机-取消的分钟", type), "");
}

// What another program or a hand left there reads as nothing kept, never as a cancel, and the next write
// puts the program's own record in its place.
TEST_F(RequestRecord, AnythingElseKeepsNothing) {
    const struct {
        const char* what;
        DWORD type;
        std::wstring text;
    } cases[] = {
        {"the first version's form", REG_SZ, L"29876543"},
        {"expandable text", REG_EXPAND_SZ, L"2;C29876543/1@1"},
        {"another program's text", REG_SZ, L"取消"},
        {"a cut record", REG_SZ, L"2;C29876543/1@1,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetText("重启", c.type, c.text);
        EXPECT_EQ(ReadRecord(PowerAction::Restart, At(29876543)), ActionRecord{});
        Scheduler s = WithCancel(29876600);
        ASSERT_TRUE(SyncRecords(s, At(29876600)));
        EXPECT_EQ(ReadRecord(PowerAction::Restart, At(29876600)), s.Record(PowerAction::Restart));
    }
    UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Widen(kRecordSubkey).c_str(), 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
    const DWORD number = 29876543;
    ASSERT_EQ(RegSetValueExW(key.get(), L"关机", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadRecord(PowerAction::Shutdown, At(29876543)), ActionRecord{});
}

// Two copies of the user's program write the record at once, each its own cancels, many times over: every
// cancel either of them kept is in the record at the end, since each reads and merges under the lock
// before it writes.
TEST_F(RequestRecord, TwoCopiesWritingAtOnceLoseNothing) {
    constexpr int kRounds = 25;
    struct Copy {
        std::int64_t firstMinute;
        Scheduler scheduler;
        std::vector<std::int64_t> kept;
        bool allWritten = true;
    };
    Copy copies[2] = {{29876000, {}, {}, true}, {29877000, {}, {}, true}};
    std::atomic<int> ready{0};
    auto run = [](void* parameter) -> DWORD {
        auto* c = static_cast<std::pair<Copy*, std::atomic<int>*>*>(parameter);
        Copy& copy = *c->first;
        ++*c->second;
        while (*c->second < 2) Sleep(0);
        for (int i = 0; i < kRounds; ++i) {
            const std::int64_t minute = copy.firstMinute + i * 2;
            ScheduleSet daily;
            const LocalDateTime t = MinuteStart(minute);
            daily.DailyTime = std::to_string(t.hour) + ":" + std::to_string(t.minute);
            copy.scheduler.SetSchedules({ActionSchedules{daily, 0}, ActionSchedules{}});
            const Clocks before = At(minute - 1);
            const Request notice = copy.scheduler.Tick(before).notice;
            if (!notice.Valid() || !copy.scheduler.Cancel(notice, before)) continue;
            copy.kept.push_back(minute);
            copy.allWritten &= SyncRecords(copy.scheduler, before);
        }
        return 0;
    };
    std::pair<Copy*, std::atomic<int>*> parameters[2] = {{&copies[0], &ready}, {&copies[1], &ready}};
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i] = CreateThread(nullptr, 0, run, &parameters[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    WaitForMultipleObjects(2, threads, TRUE, 120000);
    for (HANDLE t : threads) CloseHandle(t);
    const ActionRecord record = ReadRecord(PowerAction::Shutdown, At(29876000));
    for (const Copy& copy : copies) {
        EXPECT_TRUE(copy.allWritten);
        EXPECT_EQ(copy.kept.size(), static_cast<std::size_t>(kRounds));
        for (std::int64_t minute : copy.kept) EXPECT_TRUE(HasMinute(record.cancelled, minute)) << minute;
    }
}

}  // namespace
}  // namespace ts
