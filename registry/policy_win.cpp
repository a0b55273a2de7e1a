#include "registry/policy_win.h"

#include <cstring>
#include <vector>

#include "common/wide_win.h"
#include "registry/reg_win.h"
#include "registry/regdata.h"

namespace ts {

namespace {

// The longest value name the registry allows, and its NUL.
constexpr DWORD kValueNameCapacity = 16384;

std::string TextOf(const std::vector<BYTE>& data) {
    std::wstring wide(data.size() / sizeof(wchar_t), L'\0');
    if (!wide.empty()) std::memcpy(&wide[0], data.data(), wide.size() * sizeof(wchar_t));
    // Stored with or without its NUL, or with junk after it: the text ends at the first NUL.
    return CutAtNul(Narrow(wide));
}

}  // namespace

PolicyKey ReadPolicyKey(HKEY root, const std::string& subkey) {
    PolicyKey policy;
    UniqueRegKey key;
    // SOFTWARE\Policies is one key in both registry views of 64-bit Windows. The 64-bit view is named
    // anyway: it is the one the Group Policy client writes, so a 32-bit copy reads what it wrote even
    // where the key were redirected.
    const LSTATUS opened = RegOpenKeyExW(root, Widen(subkey).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.put());
    if (opened == ERROR_FILE_NOT_FOUND || opened == ERROR_PATH_NOT_FOUND) return policy;
    policy.present = true;
    // There, but refused (an access list): what it says is unknown, never "not configured".
    if (opened != ERROR_SUCCESS) {
        policy.unreadable = true;
        return policy;
    }
    std::vector<wchar_t> name(kValueNameCapacity);
    std::vector<BYTE> data;
    for (DWORD index = 0;; ++index) {
        DWORD length = kValueNameCapacity;
        const LSTATUS status = RegEnumValueW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) {
            policy.unreadable = true;
            break;
        }
        const std::wstring wideName(name.data(), length);
        DWORD type = REG_NONE;
        const std::string valueName = Narrow(wideName);
        const LSTATUS queried = QueryRegValue(key.get(), wideName, type, data);
        // A value removed since it was listed (a policy refresh under way) is simply not there; one that
        // is there but cannot be read reads as a value of another type: its schedule off, no cancel.
        if (queried == ERROR_FILE_NOT_FOUND) continue;
        if (queried != ERROR_SUCCESS) {
            policy.otherTypes.push_back(valueName);
        } else if (type == REG_SZ) {
            policy.values.emplace_back(valueName, TextOf(data));
        } else if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
            DWORD number = 0;
            std::memcpy(&number, data.data(), sizeof number);
            policy.numbers.emplace_back(valueName, number);
        } else {
            policy.otherTypes.push_back(valueName);
        }
    }
    return policy;
}

ActionPolicy ReadActionPolicy(PowerAction action) {
    const std::string subkey = PolicyKeyPath(action);
    return {ReadPolicyKey(HKEY_LOCAL_MACHINE, subkey), ReadPolicyKey(HKEY_CURRENT_USER, subkey)};
}

}  // namespace ts
