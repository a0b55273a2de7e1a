// The Group Policy keys read from the real registry (Wine's, or Windows'), as Group Policy or `reg add`
// leave them: under either hive, through either registry view, with values of every type.
#include "registry/policy_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/wide_win.h"
#include "registry/reg_win.h"

namespace ts {
namespace {

using Bytes = std::vector<BYTE>;

const wchar_t kPolicyRootW[] = L"Software\\Policies\\TimedShutdown";

Bytes Utf16(const std::wstring& text) {
    Bytes bytes(text.size() * sizeof(wchar_t));
    if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}
Bytes Utf16WithNul(const std::string& utf8) { return Utf16(Widen(utf8) + L'\0'); }
Bytes Dword(DWORD number) {
    Bytes bytes(sizeof number);
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
}

// Writes one value through the given registry view, as a 32- or 64-bit writer would.
void Write(HKEY root, REGSAM view, PowerAction action, const std::string& name, DWORD type, const Bytes& bytes) {
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(root, Widen(PolicyKeyPath(action)).c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                              nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    static const BYTE kNothing = 0;
    ASSERT_EQ(RegSetValueExW(key.get(), Widen(name).c_str(), 0, type, bytes.empty() ? &kNothing : bytes.data(),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
}

void DeletePolicies() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
            UniqueRegKey policies;
            if (RegOpenKeyExW(root, L"Software\\Policies", 0, KEY_ALL_ACCESS | view, policies.put()) == ERROR_SUCCESS) {
                RegDeleteTreeW(policies.get(), L"TimedShutdown");
            }
        }
    }
}

class PolicyReader : public testing::Test {
protected:
    void SetUp() override { DeletePolicies(); }
    void TearDown() override { DeletePolicies(); }
};

TEST_F(PolicyReader, NoKeyNoPolicy) {
    const ActionPolicy policy = ReadActionPolicy(PowerAction::Shutdown);
    for (const PolicyKey* key : {&policy.machine, &policy.user}) {
        EXPECT_FALSE(key->present);
        EXPECT_TRUE(key->values.empty());
        EXPECT_TRUE(key->otherTypes.empty());
        EXPECT_TRUE(key->numbers.empty());
    }
}

TEST_F(PolicyReader, BothHivesThroughBothViews) {
    const struct {
        const char* what;
        HKEY root;
        REGSAM view;
    } cases[] = {
        {"machine, 64-bit view", HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
        {"machine, 32-bit view", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
        {"user, 64-bit view", HKEY_CURRENT_USER, KEY_WOW64_64KEY},
        {"user, 32-bit view", HKEY_CURRENT_USER, KEY_WOW64_32KEY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePolicies();
        Write(c.root, c.view, PowerAction::Restart, "每天定时重启", REG_SZ, Utf16WithNul("22:00"));
        Write(c.root, c.view, PowerAction::Restart, kAllowCancelValueName, REG_DWORD, Dword(0));

        const ActionPolicy policy = ReadActionPolicy(PowerAction::Restart);
        const PolicyKey& written = c.root == HKEY_LOCAL_MACHINE ? policy.machine : policy.user;
        const PolicyKey& other = c.root == HKEY_LOCAL_MACHINE ? policy.user : policy.machine;
        EXPECT_TRUE(written.present);
        EXPECT_EQ(written.values, (std::vector<std::pair<std::string, std::string>>{{"每天定时重启", "22:00"}}));
        EXPECT_EQ(written.numbers, (std::vector<std::pair<std::string, std::uint32_t>>{{kAllowCancelValueName, 0}}));
        EXPECT_FALSE(other.present);
        EXPECT_FALSE(ReadActionPolicy(PowerAction::Shutdown).machine.present);
    }
}

TEST_F(PolicyReader, ValuesOfEveryType) {
    const struct {
        const char* name;
        DWORD type;
        Bytes bytes;
        const char* text;  // nullptr: not a text value of the key
    } cases[] = {
        {"text", REG_SZ, Utf16WithNul("23:00"), "23:00"},
        {"empty text", REG_SZ, Utf16WithNul(""), ""},
        {"no data at all", REG_SZ, {}, ""},
        {"text without its NUL", REG_SZ, Utf16(L"18:30"), "18:30"},
        {"junk after the NUL", REG_SZ, Utf16(std::wstring(L"周五\0周一", 5)), "周五"},
        {"blanks kept for the reader", REG_SZ, Utf16WithNul(" 07:30 "), " 07:30 "},
        {"expandable text", REG_EXPAND_SZ, Utf16WithNul("23:00"), nullptr},
        {"multi-string", REG_MULTI_SZ, Utf16(std::wstring(L"23:00\0\0", 7)), nullptr},
        {"number", REG_DWORD, Dword(2300), nullptr},
        {"a DWORD of three bytes", REG_DWORD, {1, 0, 0}, nullptr},
        {"bytes", REG_BINARY, {0x32, 0x33}, nullptr},
    };
    for (const auto& c : cases) Write(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, PowerAction::Shutdown, c.name, c.type, c.bytes);

    const PolicyKey key = ReadActionPolicy(PowerAction::Shutdown).machine;
    const auto named = [](const auto& list, const std::string& name) {
        return std::count_if(list.begin(), list.end(), [&](const auto& item) { return item.first == name; });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto it = std::find_if(key.values.begin(), key.values.end(), [&](const auto& v) { return v.first == c.name; });
        const auto others = std::count(key.otherTypes.begin(), key.otherTypes.end(), std::string(c.name));
        if (c.text) {
            ASSERT_NE(it, key.values.end());
            EXPECT_EQ(it->second, c.text);
            EXPECT_EQ(others, 0);
        } else if (std::string(c.name) == "number") {
            ASSERT_EQ(named(key.numbers, c.name), 1);
            EXPECT_EQ(std::find_if(key.numbers.begin(), key.numbers.end(), [&](const auto& v) { return v.first == c.name; })->second,
                      2300u);
        } else {
            EXPECT_EQ(it, key.values.end());
            EXPECT_EQ(named(key.numbers, c.name), 0);
            EXPECT_EQ(others, 1);
        }
    }
}

// A DWORD as Windows reads a policy switch; text (a `reg add` without /t) as its number; any other type
// forbids, never lets the user cancel what it may have been meant to forbid.
TEST_F(PolicyReader, AllowCancelAsTheRegistryHoldsIt) {
    const struct {
        const char* what;
        DWORD type;
        Bytes bytes;
        bool mayCancel;
    } cases[] = {
        {"0", REG_DWORD, Dword(0), false},
        {"1", REG_DWORD, Dword(1), true},
        {"the largest DWORD", REG_DWORD, Dword(0xFFFFFFFFu), true},
        {"as text 0", REG_SZ, Utf16WithNul("0"), false},
        {"as text 1", REG_SZ, Utf16WithNul("1"), true},
        {"as a QWORD", REG_QWORD, Bytes(8, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePolicies();
        Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, PowerAction::Shutdown, kAllowCancelValueName, c.type, c.bytes);
        const EffectiveSchedules merged = MergePolicy(PowerAction::Shutdown, ReadActionPolicy(PowerAction::Shutdown),
                                                      [](const std::string&, const std::string&) { return std::string(); });
        EXPECT_EQ(merged.userMayCancel, c.mayCancel);
    }
}

// The state a Disabled policy leaves, in either order of its values, and a name in other letter case,
// as the registry holds them: the user's own schedule is off.
TEST_F(PolicyReader, DisabledStateAndNamesInAnyCase) {
    auto merged = [] {
        return MergePolicy(PowerAction::Shutdown, ReadActionPolicy(PowerAction::Shutdown),
                           [](const std::string&, const std::string& key) {
                               return std::string(key == "每天定时关机" ? "07:30" : key == "每次开机X分钟关机" ? "30" : "");
                           });
    };
    Write(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, PowerAction::Shutdown, "每天定时关机-策略", REG_DWORD, Dword(0));
    EXPECT_EQ(merged().set.DailyTime, "");
    Write(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, PowerAction::Shutdown, "每天定时关机", REG_SZ, Utf16WithNul("21:00"));
    EXPECT_EQ(merged().set.DailyTime, "");
    EXPECT_EQ(merged().set.BootMinutes, 30);
    Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, PowerAction::Shutdown, "每次开机x分钟关机", REG_SZ, Utf16WithNul("0"));
    EXPECT_EQ(merged().set.BootMinutes, 0);
}

// The values as an administrator's `reg add` leaves them, through the reader and the merge: the machine's
// weekly schedule in place of the user's, and a time that does not read switching its schedule off.
TEST_F(PolicyReader, ReadAndMerged) {
    Write(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, PowerAction::Shutdown, "每周定时关机周几", REG_SZ, Utf16WithNul("周五"));
    Write(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, PowerAction::Shutdown, "每周定时关机时间", REG_SZ, Utf16WithNul("18:00"));
    Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, PowerAction::Shutdown, "每周定时关机周几", REG_SZ, Utf16WithNul("周一"));
    Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, PowerAction::Shutdown, "每天定时关机", REG_SZ, Utf16WithNul("25:00"));

    const EffectiveSchedules merged = MergePolicy(PowerAction::Shutdown, ReadActionPolicy(PowerAction::Shutdown),
                                                  [](const std::string&, const std::string& key) {
                                                      return std::string(key == "每天定时关机" ? "07:30" : "");
                                                  });
    EXPECT_EQ(merged.set.WeeklyDay, 6);
    EXPECT_EQ(merged.set.WeeklyTime, "18:00");
    EXPECT_EQ(merged.set.DailyTime, "");
    EXPECT_TRUE(merged.byPolicy[static_cast<int>(ScheduleKind::Weekly)]);
    EXPECT_TRUE(merged.invalid[static_cast<int>(ScheduleKind::Daily)]);
    EXPECT_TRUE(merged.userMayCancel);
}

// Gives everyone just `access` to the user's policy key of the action.
bool SetUserKeyAccess(PowerAction action, DWORD access) {
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(PolicyKeyPath(action)).c_str(), 0, WRITE_DAC, key.put()) != ERROR_SUCCESS) {
        return false;
    }
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return false;
    std::vector<BYTE> aclBytes(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(everyone));
    PACL acl = reinterpret_cast<PACL>(aclBytes.data());
    SECURITY_DESCRIPTOR sd{};
    const bool set = InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
                     InitializeAcl(acl, static_cast<DWORD>(aclBytes.size()), ACL_REVISION) &&
                     AddAccessAllowedAce(acl, ACL_REVISION, access, everyone) &&
                     SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
                     RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
    FreeSid(everyone);
    return set;
}

// A key that is there but refuses its reader (an access list) holds what nobody can tell: not "not
// configured", but every schedule of it off and no cancel, as values that do not read.
TEST_F(PolicyReader, AKeyThatRefusesItsReader) {
    Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, PowerAction::Restart, kAllowCancelValueName, REG_DWORD, Dword(0));
    ASSERT_TRUE(SetUserKeyAccess(PowerAction::Restart, DELETE | WRITE_DAC));
    const ActionPolicy policy = ReadActionPolicy(PowerAction::Restart);
    // Open again before anything can fail, so the fixture can delete it.
    ASSERT_TRUE(SetUserKeyAccess(PowerAction::Restart, KEY_ALL_ACCESS));
    EXPECT_TRUE(policy.user.present);
    EXPECT_TRUE(policy.user.unreadable);
    const EffectiveSchedules merged = MergePolicy(PowerAction::Restart, policy, [](const std::string&, const std::string& key) {
        return std::string(key == "每天定时重启" ? "07:30" : "");
    });
    EXPECT_EQ(merged.set.DailyTime, "");
    EXPECT_TRUE(merged.invalid[static_cast<int>(ScheduleKind::Daily)]);
    EXPECT_FALSE(merged.userMayCancel);
}

}  // namespace
}  // namespace ts
