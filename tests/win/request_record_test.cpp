// The record of cancels and put-offs in the real registry (Wine's, or Windows'): as the program writes
// it, as an earlier version left it, and as another program may have.
#include "registry/request_record_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/wide_win.h"
#include "registry/reg_win.h"

namespace ts {
namespace {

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

Scheduler WithCancel(std::int64_t minute) {
    Scheduler s;
    ActionRecord r;
    r.cancelledMinutes = {minute};
    Clocks c;
    c.now = MinuteStart(minute);
    s.Restore(PowerAction::Restart, r, c);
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
    const Scheduler s = WithCancel(29876543);
    ASSERT_TRUE(WriteRecord(s, PowerAction::Restart));
    EXPECT_EQ(ReadRecord(PowerAction::Restart), s.Record(PowerAction::Restart));
    EXPECT_EQ(ReadRecord(PowerAction::Shutdown), ActionRecord{});
    DWORD type = REG_NONE;
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kRecordSubkey, "重启", type), "1;C29876543");
    // Only a volatile key refuses a lasting child: the registry's own proof that this one lasts.
    UniqueRegKey child;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(std::string(kRecordSubkey) + "\\lasting").c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, child.put(), nullptr),
              ERROR_SUCCESS);
    // Nothing left to remember: the value goes.
    ASSERT_TRUE(WriteRecord(Scheduler{}, PowerAction::Restart));
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kRecordSubkey, "重启", type), "");
    EXPECT_EQ(ReadRecord(PowerAction::Restart), ActionRecord{});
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
    const Scheduler s = WithCancel(29876600);
    ASSERT_TRUE(WriteRecord(s, PowerAction::Restart));
    EXPECT_EQ(ReadRecord(PowerAction::Restart), s.Record(PowerAction::Restart));
    DWORD type = REG_NONE;
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kEarlierRecordSubkey, "关机-取消的分钟", type), "");
}

// What another program or a hand left there reads as nothing kept: never as a cancel.
TEST_F(RequestRecord, AnythingElseKeepsNothing) {
    const struct {
        const char* what;
        DWORD type;
        std::wstring text;
    } cases[] = {
        {"the earlier version's form", REG_SZ, L"29876543"},
        {"expandable text", REG_EXPAND_SZ, L"1;C29876543"},
        {"another program's text", REG_SZ, L"取消"},
        {"a cut record", REG_SZ, L"1;C29876543,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetText("关机", c.type, c.text);
        EXPECT_EQ(ReadRecord(PowerAction::Shutdown), ActionRecord{});
    }
    UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Widen(kRecordSubkey).c_str(), 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
    const DWORD number = 29876543;
    ASSERT_EQ(RegSetValueExW(key.get(), L"关机", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadRecord(PowerAction::Shutdown), ActionRecord{});
}

}  // namespace
}  // namespace ts
