// Read, write and delete one registry value. Names and texts are UTF-8 here and UTF-16 in the registry.
// `view` is 0 for the program's own registry view, or KEY_WOW64_64KEY or KEY_WOW64_32KEY for a key
// under HKEY_LOCAL_MACHINE\SOFTWARE in that view.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/handles_win.h"

namespace ts {

struct RegKeyTraits {
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegKey = UniqueHandle<HKEY, RegKeyTraits>;

// Text for REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ (a multi-string holds the NUL after each string),
// a number for REG_DWORD, the bytes for REG_BINARY.
using RegValue = std::variant<std::string, double, std::vector<std::uint8_t>>;

// Stores `value` as `type`, creating the key and the keys above it when missing. False when the key
// cannot be created, the value does not suit the type (a REG_DWORD outside 0 to 4294967295 or with a
// fraction, a value of the wrong kind) or the registry refuses it. A type other than the five above
// stores nothing and reports true.
bool WriteRegValue(HKEY root, const std::string& subkey, const std::string& valueName, const RegValue& value,
                   DWORD type, REGSAM view = 0);

// The value as text: texts without spaces at their ends and whatever their length, a DWORD in unsigned
// decimal, binary data as "01 AB 00"; empty text for other types and for a missing key or value.
// Opens the key for reading only, so a key the user may not change still reads. After a successful
// read `type` holds the stored type; otherwise it is left as it was.
std::string ReadRegValue(HKEY root, const std::string& subkey, const std::string& valueName, DWORD& type,
                         REGSAM view = 0);

// The value's stored bytes and type, whatever the type. False, and both left as they were, for a
// missing key or value.
bool ReadRegBytes(HKEY root, const std::string& subkey, const std::string& valueName, DWORD& type,
                  std::vector<std::uint8_t>& data, REGSAM view = 0);

// The whole of one value of an open key, however long, and its type. Any status but ERROR_SUCCESS leaves
// `data` unspecified.
LSTATUS QueryRegValue(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data);

// Deletes the value, or with an empty value name the key itself (which must have no subkeys).
// False when the key or value is missing or the registry refuses.
bool DeleteRegValue(HKEY root, const std::string& subkey, const std::string& valueName, REGSAM view = 0);

}  // namespace ts
