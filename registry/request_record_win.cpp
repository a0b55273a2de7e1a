#include "registry/request_record_win.h"

#include <string>

#include "common/wide_win.h"
#include "power/uptime_win.h"
#include "registry/record_lock_win.h"
#include "registry/reg_win.h"

namespace ts {

namespace {


std::string ValueName(PowerAction action) { return Info(action).section; }

std::int64_t LocalMs(const Clocks& c) {
    return (MinuteIndex(c.now) * 60 + c.now.second) * 1000 + c.millisecond;
}

// A key that lasts across a logoff. An earlier version made the key above it volatile, and a volatile
// key takes no lasting child: that key held nothing but those cancels, so it goes, and is made anew.
bool OpenLastingKey(UniqueRegKey& key) {
    const std::wstring path = Widen(kRecordSubkey);
    auto create = [&] {
        return RegCreateKeyExW(kRecordRootKey, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, key.put(), nullptr);
    };
    LSTATUS status = create();
    if (status == ERROR_CHILD_MUST_BE_VOLATILE) {
        RegDeleteKeyW(kRecordRootKey, Widen(kEarlierRecordSubkey).c_str());
        status = create();
    }
    return status == ERROR_SUCCESS;
}

// The text kept for the action: true with "" where there is no key or value, false where the registry
// would not say.
bool ReadText(PowerAction action, std::string& text, DWORD& type) {
    text.clear();
    type = REG_NONE;
    UniqueRegKey key;
    const LSTATUS opened = RegOpenKeyExW(kRecordRootKey, Widen(kRecordSubkey).c_str(), 0, KEY_QUERY_VALUE, key.put());
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    std::vector<BYTE> data;
    const LSTATUS read = QueryRegValue(key.get(), Widen(ValueName(action)), type, data);
    if (read == ERROR_FILE_NOT_FOUND) return true;
    if (read != ERROR_SUCCESS) return false;
    if (type == REG_SZ) {
        std::wstring wide(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
        while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
        text = Narrow(wide);
    }
    return true;
}

bool WriteText(PowerAction action, const std::string& text) {
    if (text.empty()) {
        DeleteRegValue(kRecordRootKey, kRecordSubkey, ValueName(action));
        return true;
    }
    UniqueRegKey key;
    if (!OpenLastingKey(key)) return false;
    const std::wstring wide = Widen(text);
    return RegSetValueExW(key.get(), Widen(ValueName(action)).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}


}  // namespace

RecordPass PassRecords(const RecordTexts* mine, const RecordTexts* base, DWORD lockWaitMs) {
    RecordPass pass;
    const FileLock lock = TakeRecordLock(lockWaitMs);
    if (!lock.Held()) return pass;
    pass.locked = true;
    RecordTexts read;
    std::array<bool, kPowerActions> foreign{};
    for (int a = 0; a < kPowerActions; ++a) {
        std::string text;
        DWORD type = REG_NONE;
        // What cannot be read is not written over: another copy's word may be in it.
        if (!ReadText(kPowerActionsInOrder[a], text, type)) continue;
        // A value of another type says nothing, and is written over.
        foreign[a] = type != REG_SZ && type != REG_NONE;
        read[a] = type == REG_SZ ? text : std::string();
        pass.kept[a] = read[a];
    }
    if (!mine || !base) return pass;
    for (int a = 0; a < kPowerActions; ++a) {
        if (!pass.kept[a] || read[a] != (*base)[a]) pass.stale = true;
    }
    if (pass.stale) return pass;
    for (int a = 0; a < kPowerActions; ++a) {
        if ((*mine)[a] == read[a] && !foreign[a]) continue;
        if (WriteText(kPowerActionsInOrder[a], (*mine)[a])) {
            pass.kept[a] = (*mine)[a];
        } else {
            pass.writeFailed = true;
        }
    }
    return pass;
}

ActionRecord ParseKept(const std::string& text, const Clocks& clocks) {
    if (text.empty()) return ActionRecord{};
    return ParseRecord(text, LocalMs(clocks), clocks.tickMs, ReadKernelStartMs()).value_or(ActionRecord{});
}

}  // namespace ts
