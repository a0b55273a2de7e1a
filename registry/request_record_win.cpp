#include "registry/request_record_win.h"

#include <string>

#include "common/wide_win.h"
#include "registry/reg_win.h"

namespace ts {

namespace {

std::string ValueName(PowerAction action) { return Info(action).section; }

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

}  // namespace

bool WriteRecord(const Scheduler& scheduler, PowerAction action) {
    const std::string text = RecordText(scheduler.Record(action));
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

ActionRecord ReadRecord(PowerAction action) {
    DWORD type = REG_NONE;
    const std::string text = ReadRegValue(kRecordRootKey, kRecordSubkey, ValueName(action), type);
    if (type != REG_SZ) return ActionRecord{};
    return ParseRecord(text).value_or(ActionRecord{});
}

}  // namespace ts
