// Registry helpers and the logon entries against the real registry (Wine's, or Windows').
#include "registry/logon_win.h"
#include "registry/reg_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/wide_win.h"

namespace ts {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// Scratch key for every test here; set TS_KEEP_REGISTRY_TEST_KEY=1 to leave it for a look from outside.
const char kScratch[] = "Software\\TimedShutdownTest";
// The same path as kScratch in UTF-16, for the direct Win32 calls. The two must stay equal: if
// they drift apart, the fixture clears one key while the tests write into another.
const wchar_t kScratchW[] = L"Software\\TimedShutdownTest";

// What ReadRaw found. The default status is "not found", so an untouched Raw reads as an absent
// value, and Restore answers such a one by deleting rather than writing.
struct Raw {
    LSTATUS status = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    Bytes bytes;
};

// Reads a value by plain Win32 calls instead of ReadRegValue, so a test can compare stored bytes
// without relying on the helper it is testing. `status` is that of the last step tried: opening
// the key, asking the size, or fetching the data.
Raw ReadRaw(HKEY root, const std::string& subkey, const std::string& name) {
    Raw raw;
    UniqueRegKey key;
    raw.status = RegOpenKeyExW(root, Widen(subkey).c_str(), 0, KEY_QUERY_VALUE, key.put());
    if (raw.status != ERROR_SUCCESS) return raw;
    std::wstring wideName = Widen(name);
    DWORD size = 0;
    // With no buffer this call succeeds and reports just the type and the size in bytes, which
    // sizes the vector for the second call.
    raw.status = RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &raw.type, nullptr, &size);
    if (raw.status != ERROR_SUCCESS) return raw;
    raw.bytes.resize(size);
    raw.status = RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &raw.type, raw.bytes.data(), &size);
    raw.bytes.resize(size);
    return raw;
}

// Stores type and bytes exactly as given, with no check that they suit each other, so tests can
// plant data such as a two-byte REG_DWORD. A failed ASSERT here returns from this helper alone;
// the calling test records the failure and goes on.
void WriteRaw(HKEY root, const std::string& subkey, const std::string& name, DWORD type, const Bytes& bytes) {
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(root, Widen(subkey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    // An empty vector may hand out a null data pointer, so a value of no bytes is written from
    // this address with a size of 0.
    static const BYTE kNothing = 0;
    ASSERT_EQ(RegSetValueExW(key.get(), Widen(name).c_str(), 0, type, bytes.empty() ? &kNothing : bytes.data(),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
}

// The UTF-16 bytes of a text, as a text value holds them.
Bytes Utf16Bytes(const std::wstring& text) {
    // Sizes are in bytes, not characters: L"abc" gives 6 bytes, and 8 once Utf16WithNul has added
    // the terminator.
    Bytes bytes(text.size() * sizeof(wchar_t));
    if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}
Bytes Utf16WithNul(const std::string& utf8) { return Utf16Bytes(Widen(utf8) + L'\0'); }

// True when the key opens for reading values; a failure of any kind, a refusal included, counts as
// "not there".
bool KeyExists(HKEY root, const std::string& subkey) {
    UniqueRegKey key;
    return RegOpenKeyExW(root, Widen(subkey).c_str(), 0, KEY_QUERY_VALUE, key.put()) == ERROR_SUCCESS;
}

// Gives each test an empty scratch key. It is deleted before the test as well as after, because a
// run that was told to keep it, or was cut short, leaves old values that would break the checks
// for missing keys.
class RegValues : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kScratchW); }
    void TearDown() override {
        const char* keep = std::getenv("TS_KEEP_REGISTRY_TEST_KEY");
        // An empty variable counts as not set, so the key is kept just for a non-empty value.
        if (!keep || !*keep) RegDeleteTreeW(HKEY_CURRENT_USER, kScratchW);
    }
    // Sub("k") gives "Software\\TimedShutdownTest\\k". The `s` suffix makes the inner sum a
    // std::string; two plain character pointers could not be added.
    static std::string Sub(const std::string& leaf) { return kScratch + ("\\"s + leaf); }
};

// Checks each half of the round trip by itself: ReadRaw shows what WriteRegValue stored, then
// ReadRegValue shows the text made from it. A matching mistake in both helpers would therefore
// still be caught.
TEST_F(RegValues, WriteStoresTheBytesAndReadsThemBack) {
    const struct {
        const char* name;
        DWORD type;
        RegValue value;
        // The exact bytes expected in the registry. A DWORD is little-endian, so 258, which is
        // 0x0102, is stored as 02 01 00 00. The "multi" text has six characters with its inner
        // NULs, and one more NUL is added on writing.
        Bytes stored;
        // Not always the value that went in: "  a b  " is stored with its blanks but reads back as
        // "a b", so the trimming belongs to the reader and not to the writer.
        std::string text;
    } cases[] = {
        {"sz", REG_SZ, "abc"s, Utf16WithNul("abc"), "abc"},  // three letters and a NUL
        {"sz-empty", REG_SZ, ""s, Utf16WithNul(""), ""},
        {"sz-spaces", REG_SZ, "  a b  "s, Utf16WithNul("  a b  "), "a b"},
        {"sz-chinese", REG_SZ, "松汐定时关机"s, Utf16WithNul("松汐定时关机"), "松汐定时关机"},
        {"expand", REG_EXPAND_SZ, "%SystemRoot%\\x"s, Utf16WithNul("%SystemRoot%\\x"), "%SystemRoot%\\x"},
        {"multi", REG_MULTI_SZ, "ab\0cd\0"s, Utf16WithNul("ab\0cd\0"s), "ab\0cd\0"s},
        {"dword-258", REG_DWORD, 258.0, {0x02, 0x01, 0x00, 0x00}, "258"},
        {"dword-0", REG_DWORD, 0.0, {0x00, 0x00, 0x00, 0x00}, "0"},
        {"dword-max", REG_DWORD, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {"dword-high", REG_DWORD, 2147483648.0, {0x00, 0x00, 0x00, 0x80}, "2147483648"},
        {"binary", REG_BINARY, Bytes{0x01, 0xAB, 0x00}, {0x01, 0xAB, 0x00}, "01 AB 00"},
        {"binary-empty", REG_BINARY, Bytes{}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("types"), c.name, c.value, c.type));
        Raw raw = ReadRaw(HKEY_CURRENT_USER, Sub("types"), c.name);
        ASSERT_EQ(raw.status, ERROR_SUCCESS);
        EXPECT_EQ(raw.type, c.type);
        EXPECT_EQ(raw.bytes, c.stored);
        // Starts as REG_SZ, so for the rows of other types the check below proves that the read
        // set it.
        DWORD type = REG_SZ;
        EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, Sub("types"), c.name, type), c.text);
        EXPECT_EQ(type, c.type);
    }
}

// A DWORD of 4 bytes gives way to a text of 12. Both the type and the length must be replaced,
// with nothing left of the older value.
TEST_F(RegValues, WriteOverwritesAValueOfAnotherType) {
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("k"), "v", 7.0, REG_DWORD));
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("k"), "v", "seven"s, REG_SZ));
    Raw raw = ReadRaw(HKEY_CURRENT_USER, Sub("k"), "v");
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.bytes, Utf16WithNul("seven"));
}

// Covers numbers a DWORD cannot hold and values whose kind does not match the type. 4294967296 is
// one above the largest DWORD, which the round-trip test accepts; -1 and 1.5 must be refused
// rather than wrapped or rounded.
TEST_F(RegValues, WriteRefusesWhatDoesNotSuitTheType) {
    const struct {
        const char* what;
        DWORD type;
        RegValue value;
    } cases[] = {
        {"dword 2^32", REG_DWORD, 4294967296.0}, {"dword -1", REG_DWORD, -1.0},
        {"dword fraction", REG_DWORD, 1.5},      {"dword as text", REG_DWORD, "258"s},
        {"text as number", REG_SZ, 258.0},       {"binary as text", REG_BINARY, "01 AB"s},
        {"binary as number", REG_BINARY, 1.0},   {"multi as bytes", REG_MULTI_SZ, Bytes{1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(WriteRegValue(HKEY_CURRENT_USER, Sub("refused"), "v", c.value, c.type));
        // ReadRaw gives this status for a missing key and for a missing value alike, so the check
        // proves that no value was stored but says nothing about whether the key was created.
        EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, Sub("refused"), "v").status, ERROR_FILE_NOT_FOUND);
    }
}

// Success here does not mean that something was stored: for these types the key is created and the
// value is left out. A caller that needs the value must not rely on the return value alone.
TEST_F(RegValues, OtherTypesStoreNothingAndReportSuccess) {
    const DWORD types[] = {REG_NONE, REG_DWORD_BIG_ENDIAN, REG_LINK, REG_QWORD};
    for (DWORD type : types) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("other"), "v", 5.0, type));
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, Sub("other")));
        EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, Sub("other"), "v").status, ERROR_FILE_NOT_FOUND);
    }
}

// None of a, a\b and a\b\c exists beforehand; a single write has to create the whole chain.
TEST_F(RegValues, WriteCreatesTheKeysAlongThePath) {
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("a\\b\\c"), "v", "x"s, REG_SZ));
    DWORD type = REG_SZ;
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, Sub("a\\b\\c"), "v", type), "x");
}

// Data written by other programs, read back.
TEST_F(RegValues, ReadTurnsStoredDataIntoText) {
    // The rows fix the rules of the conversion: outer blanks go, one closing NUL goes if there is
    // one, and inner NULs stay. The multi-string a, NUL, b, NUL, NUL thus keeps its first two
    // NULs. A REG_DWORD of two bytes, and types without a text form, give "".
    const struct {
        const char* name;
        DWORD type;
        Bytes stored;
        std::string text;
    } cases[] = {
        {"sz-spaces", REG_SZ, Utf16WithNul("  abc  "), "abc"},
        {"sz-no-bytes", REG_SZ, {}, ""},
        {"sz-only-nul", REG_SZ, {0, 0}, ""},
        {"sz-without-nul", REG_SZ, Utf16Bytes(L"abc"), "abc"},
        {"sz-inner-nul", REG_SZ, Utf16WithNul("abc\0def"s), "abc\0def"s},
        {"expand", REG_EXPAND_SZ, Utf16WithNul("%PATH%"), "%PATH%"},
        {"multi", REG_MULTI_SZ, Utf16Bytes(L"a\0b\0\0"s), "a\0b\0"s},
        {"dword-ff", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {"dword-80", REG_DWORD, {0x00, 0x00, 0x00, 0x80}, "2147483648"},
        {"dword-00", REG_DWORD, {0x00, 0x00, 0x00, 0x00}, "0"},
        {"dword-short", REG_DWORD, {0x02, 0x01}, ""},
        {"binary", REG_BINARY, {0x01, 0xAB, 0x00}, "01 AB 00"},
        {"binary-empty", REG_BINARY, {}, ""},
        {"big-endian", REG_DWORD_BIG_ENDIAN, {0x00, 0x00, 0x01, 0x02}, ""},
        {"link", REG_LINK, Utf16Bytes(L"\\Registry\\Machine"), ""},
        {"qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(HKEY_CURRENT_USER, Sub("read"), c.name, c.type, c.stored);
        DWORD type = REG_SZ;
        EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, Sub("read"), c.name, type), c.text);
        // The stored type is reported even where the text is "", which lets a caller tell an
        // unreadable QWORD or a short DWORD from a missing value, whose type stays as the caller
        // set it.
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(RegValues, ReadReturnsTheWholeOfALongText) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "定时关机 ";  // 3000 characters, 6000 bytes in the registry
    // The text must not end in a blank, since reading trims it and the comparison with `text`
    // would fail.
    text += "end";
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("long"), "v", text, REG_SZ));
    DWORD type = REG_SZ;
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, Sub("long"), "v", type), text);
    Bytes big(5000, 0x5A);
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("long"), "b", big, REG_BINARY));
    std::string binary = ReadRegValue(HKEY_CURRENT_USER, Sub("long"), "b", type);
    // Two hex digits for each byte and one blank between neighbours: 5000 * 3 - 1 = 14999
    // characters, with no blank at the end.
    EXPECT_EQ(binary.size(), 5000u * 3 - 1);
    EXPECT_EQ(binary.substr(0, 6), "5A 5A ");
}

// Three ways to miss: no such key, a key without the value, and a key below an existing one. The
// last must not fall back to the value "there" that its parent holds.
TEST_F(RegValues, MissingKeyOrValue) {
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("k"), "there", "x"s, REG_SZ));
    const struct {
        const char* subkey;
        const char* name;
    } missing[] = {{"nokey", "there"}, {"k", "novalue"}, {"k\\deeper", "there"}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.subkey + "/"s + m.name);
        // A single starting type could equal one that the function sets by itself. Three different
        // ones show that a failed read leaves the caller's variable alone.
        for (DWORD callerType : {DWORD{REG_SZ}, DWORD{REG_DWORD}, DWORD{REG_BINARY}}) {
            DWORD type = callerType;
            EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, Sub(m.subkey), m.name, type), "");
            EXPECT_EQ(type, callerType);
        }
        EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, Sub(m.subkey), m.name));
    }
    // The refused deletions must not have touched the one value that does exist.
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, Sub("k"), "there").status, ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sub("nokey")));  // reading creates nothing
}

TEST_F(RegValues, DeleteValueLeavesTheKey) {
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("k"), "a", "1"s, REG_SZ));
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("k"), "b", "2"s, REG_SZ));
    EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, Sub("k"), "a"));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, Sub("k"), "a").status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, Sub("k"), "b").status, ERROR_SUCCESS);
    // Deleting what is already gone is reported as a failure, not as success.
    EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, Sub("k"), "a"));
}

// An empty value name makes DeleteRegValue remove the key itself instead of a value. Just the last
// key of the path goes, along with the values in it; its parents stay.
TEST_F(RegValues, DeleteKeyWithEmptyValueName) {
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("A\\B\\C"), "v", "x"s, REG_SZ));
    EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, Sub("A\\B\\C"), ""));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sub("A\\B\\C")));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, Sub("A\\B")));

    // A key directly under the root: the root here is the scratch key opened by the test.
    UniqueRegKey scratch;
    // With this handle as the root, "A" is a path without a backslash, a case that paths made by
    // Sub cannot produce because they have parents in them.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kScratchW, 0, KEY_ALL_ACCESS, scratch.put()), ERROR_SUCCESS);
    // A key with subkeys is refused rather than deleted as a tree, so the next lines must go from
    // the bottom up: first A\B, then A.
    EXPECT_FALSE(DeleteRegValue(scratch.get(), "A", ""));  // it still has B below it
    EXPECT_TRUE(DeleteRegValue(scratch.get(), "A\\B", ""));
    EXPECT_TRUE(DeleteRegValue(scratch.get(), "A", ""));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Sub("A")));
    EXPECT_FALSE(DeleteRegValue(scratch.get(), "A", ""));
}

TEST_F(RegValues, NamesAndTextsOutsideTheAnsiCodePage) {
    // Chinese (in code page 936), Greek and German (not in it), and a character beyond the BMP.
    const char* texts[] = {"松汐定时关机", "Ελληνικά", "Größe ÄÖÜ", "😀 emoji", "한국어 텍스트"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string subkey = Sub("uni\\"s + text);
        // The same text serves as key name, value name and part of the data, so a conversion
        // through a narrower character set would show up in whichever of the three it affected.
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, subkey, text, "值 "s + text, REG_SZ));
        Raw raw = ReadRaw(HKEY_CURRENT_USER, subkey, text);
        ASSERT_EQ(raw.status, ERROR_SUCCESS);
        EXPECT_EQ(raw.bytes, Utf16WithNul("值 "s + text));
        DWORD type = REG_SZ;
        EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, subkey, text, type), "值 "s + text);
        EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, subkey, text));
        // The value was removed just before, so this call with an empty name deletes the key that
        // held it.
        EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, subkey, ""));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, subkey));
    }
}

// An access list that lets everyone read a key but change nothing in it, as the machine's Run key is
// for a normal user; DELETE and WRITE_DAC only so a test can clean up after itself.
class ReadOnlyAccess {
public:
    // Builds the descriptor once, for use on several keys. If a step fails, ready_ stays false and
    // ApplyTo returns false, which the fixtures turn into a test failure.
    ReadOnlyAccess() {
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone_)) return;
        // Room for the list's header, one entry and the SID: 8 + 12 + 12 = 32 bytes. The entry's
        // own size already counts the first 4 bytes of the SID, so this is slightly more than
        // needed.
        const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(everyone_);
        acl_.resize(aclSize);
        PACL acl = reinterpret_cast<PACL>(acl_.data());
        // The order matters: the descriptor and the list must be initialized before they are
        // filled, and && stops at the first failure. SetSecurityDescriptorDacl stores a pointer to
        // the list and does not copy it, so acl_ must not be resized or freed while sd_ is in use.
        ready_ = InitializeSecurityDescriptor(&sd_, SECURITY_DESCRIPTOR_REVISION) &&
                 InitializeAcl(acl, aclSize, ACL_REVISION) &&
                 AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | DELETE | WRITE_DAC, everyone_) &&
                 SetSecurityDescriptorDacl(&sd_, TRUE, acl, FALSE);
    }
    ~ReadOnlyAccess() {
        if (everyone_) FreeSid(everyone_);
    }
    // A copy would free the same SID a second time, and its sd_ would still point into the other
    // object's acl_.
    ReadOnlyAccess(const ReadOnlyAccess&) = delete;
    ReadOnlyAccess& operator=(const ReadOnlyAccess&) = delete;

    // `key` is open with WRITE_DAC.
    bool ApplyTo(HKEY key) { return ready_ && RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd_) == ERROR_SUCCESS; }

private:
    PSID everyone_ = nullptr;
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR sd_{};
    bool ready_ = false;
};

// Whether this system keeps a process from changing a key whose access list forbids it.
bool AccessListEnforced(HKEY root, const std::string& subkey) {
    UniqueRegKey probe;
    return RegOpenKeyExW(root, Widen(subkey).c_str(), 0, KEY_SET_VALUE, probe.put()) == ERROR_ACCESS_DENIED;
}

// A key that everyone may read but nobody may change.
class ReadOnlyKey : public RegValues {
protected:
    // The value has to be written before the access list is applied, because afterwards the key
    // refuses writes. The handle asks for WRITE_DAC alone, which is what changing the list takes.
    void SetUp() override {
        RegValues::SetUp();
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, Sub("ro"), "v", "  abc  "s, REG_SZ));
        UniqueRegKey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Widen(Sub("ro")).c_str(), 0, WRITE_DAC, key.put()),
                  ERROR_SUCCESS);
        ASSERT_TRUE(access_.ApplyTo(key.get()));
    }
    // Deletes the locked key before the base class clears the tree. RegDeleteKeyW takes the key's
    // values along with it and needs the DELETE right that the access list still grants, not the
    // right to change values. This happens even when the scratch key is to be kept.
    void TearDown() override {
        UniqueRegKey scratch;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kScratchW, 0, KEY_ALL_ACCESS, scratch.put()) == ERROR_SUCCESS) {
            RegDeleteKeyW(scratch.get(), L"ro");
        }
        RegValues::TearDown();
    }
    ReadOnlyAccess access_;
};

// A read that opened the key with write access as well would be refused here and return "". The
// final read shows that neither the refused write nor the refused deletion changed the value.
TEST_F(ReadOnlyKey, ReadsWithoutAskingToWrite) {
    if (!AccessListEnforced(HKEY_CURRENT_USER, Sub("ro"))) {
        GTEST_SKIP() << "this system does not enforce the key's access list";
    }

    DWORD type = REG_DWORD;
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, Sub("ro"), "v", type), "abc");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_FALSE(WriteRegValue(HKEY_CURRENT_USER, Sub("ro"), "v", "new"s, REG_SZ));
    EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, Sub("ro"), "v"));
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, Sub("ro"), "v", type), "abc");
}

// The real logon entries: the user's Run key, the machine's in each registry view, and Task Manager's
// Startup Approved values beside them, each named where Windows documents it. Whatever was there
// before is put back afterwards.
enum Where { kUser, kMachine64, kMachine32, kPlaces };
// One registry place by its full path, reached without view flags. Both tables below are indexed
// by Where, so their rows must keep its order.
struct Slot {
    HKEY root;
    const char* subkey;
};
// A 64-bit program sees the 32-bit view's keys under WOW6432Node.
const Slot kRunSlots[kPlaces] = {
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"},
};
// The 32-bit entry is approved under Run32 beside the 64-bit one, not under WOW6432Node, so the
// approval paths cannot be derived from the Run paths.
const Slot kApprovalSlots[kPlaces] = {
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32"},
};

// A marker that EntryText replaces with this executable's command line, known just at run time. It
// is recognized by its address, so a row must use this array itself; another literal with the same
// text would be written as it stands.
const char kThisCopy[] = "<this copy>";
const char kOtherCopy[] = "\"C:\\Moved\\TimedShutdown.exe\" /s";
// As Task Manager writes them: off with the time it was turned off, on with zeros.
const Bytes kOff = {0x03, 0, 0, 0, 0x17, 0x79, 0xBD, 0x01, 0x17, 0xD9, 0xD1, 0x01};
const Bytes kOn = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Stands for "no approval value": the rows write nothing for it, and reading an absent value gives
// the same empty bytes.
const Bytes kNone;

// Works on the live logon keys. SetUp saves and clears this program's one value in each of the six
// places, and TearDown puts it back, so other programs' values in those keys are not touched.
class LogonEntries : public testing::Test {
protected:
    void SetUp() override {
        wchar_t path[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        ASSERT_GT(n, 0u);
        exePath_ = Narrow(path, n);
        for (int w = 0; w < kPlaces; ++w) {
            // The reads must come before the clearing below, or there would be nothing to restore.
            savedRuns_[w] = Read(kRunSlots[w]);
            savedApprovals_[w] = Read(kApprovalSlots[w]);
            Clear(kRunSlots[w]);
            Clear(kApprovalSlots[w]);
        }
    }
    void TearDown() override {
        for (int w = 0; w < kPlaces; ++w) {
            Restore(kRunSlots[w], savedRuns_[w]);
            Restore(kApprovalSlots[w], savedApprovals_[w]);
        }
    }
    static Raw Read(const Slot& slot) { return ReadRaw(slot.root, slot.subkey, kLogonValueName); }
    // Removes the value and leaves the key. The result is ignored because a value that was not
    // there is just as good an outcome.
    static void Clear(const Slot& slot) {
        RegDeleteKeyValueW(slot.root, Widen(slot.subkey).c_str(), Widen(kLogonValueName).c_str());
    }
    // Writes back the saved type and bytes unconverted. Where nothing could be read before, it
    // deletes whatever the test left instead.
    static void Restore(const Slot& slot, const Raw& saved) {
        if (saved.status == ERROR_SUCCESS) {
            WriteRaw(slot.root, slot.subkey, kLogonValueName, saved.type, saved.bytes);
        } else {
            Clear(slot);
        }
    }
    // The expected command line, put together here apart from the program's own function so that
    // the two can be compared.
    std::string Quoted() const { return "\"" + exePath_ + "\" /s"; }
    std::string EntryText(const char* entry) const { return entry == kThisCopy ? Quoted() : entry; }
    void PutEntry(Where where, const std::string& text, DWORD type = REG_SZ) {
        WriteRaw(kRunSlots[where].root, kRunSlots[where].subkey, kLogonValueName, type, Utf16WithNul(text));
    }
    // The entry's text, or "" when there is none.
    std::string EntryAt(Where where) const {
        Raw raw = Read(kRunSlots[where]);
        if (raw.status != ERROR_SUCCESS) return "";
        // Whole characters only: an odd last byte is dropped by the division. The bytes are copied
        // because a byte buffer should not be read as wchar_t in place.
        std::wstring wide(raw.bytes.size() / sizeof(wchar_t), L'\0');
        if (!wide.empty()) std::memcpy(&wide[0], raw.bytes.data(), wide.size() * sizeof(wchar_t));
        return Narrow(CutAtNul(wide));
    }
    // Without a NUL, find returns npos and substr then keeps the whole text.
    static std::wstring CutAtNul(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

    std::string exePath_;
    Raw savedRuns_[kPlaces];
    Raw savedApprovals_[kPlaces];
};

TEST_F(LogonEntries, CommandLineNamesThisExecutableInQuotes) {
    EXPECT_EQ(CurrentLogonCommandLine(), Quoted());
}

// The program's places are the ones above, in both views: what it writes through its view flags lands
// where the documentation puts it, and each place reads back only its own entry.
TEST_F(LogonEntries, EachPlaceIsItsOwnKey) {
    const std::vector<LogonPlace> places = LogonPlaces(true);
    // The loops below index `places` and the entries by Where, so a different count must stop the
    // test here.
    ASSERT_EQ(places.size(), static_cast<std::size_t>(kPlaces));
    for (int w = 0; w < kPlaces; ++w) {
        SCOPED_TRACE(kRunSlots[w].subkey);
        HKEY root = places[w].allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        ASSERT_TRUE(WriteRegValue(root, kRunSubkey, kLogonValueName, Quoted(), REG_SZ, ViewFlag(places[w].view)));
        // The 64-bit view is used for all three approvals, the 32-bit entry's included; that one
        // differs by its subkey name and not by its view.
        ASSERT_TRUE(WriteRegValue(root, places[w].approvalSubkey, kLogonValueName, kOff, REG_BINARY, KEY_WOW64_64KEY));
        const std::vector<LogonEntry> entries = ReadLogonEntries();
        // Looks at all the places after writing one. A view flag that was ignored would make the
        // entry appear in a second place or in the wrong one.
        for (int other = 0; other < kPlaces; ++other) {
            SCOPED_TRACE(other);
            EXPECT_EQ(EntryAt(static_cast<Where>(other)), other == w ? Quoted() : "");
            EXPECT_EQ(Read(kApprovalSlots[other]).bytes, other == w ? kOff : kNone);
            EXPECT_EQ(entries[other].allUsers, other != kUser);
            EXPECT_EQ(entries[other].namesThisCopy, other == w);
            EXPECT_EQ(entries[other].turnedOff, other == w);
        }
        Clear(kRunSlots[w]);
        Clear(kApprovalSlots[w]);
    }
}

// Every row: the entries and Startup Approved values before, what the box shows, then a click (tick or
// untick) and what the box and the registry show after it.
TEST_F(LogonEntries, TickAndUntick) {
    // Initializers left out become null entries and empty approvals: {T} means the user's entry
    // alone, and {nullptr, T} the machine's 64-bit one alone.
    struct Row {
        const char* what;
        const char* entries[kPlaces];  // nullptr: none
        Bytes approvals[kPlaces];
        bool before;
        bool tick;
        bool after;
        const char* entriesAfter[kPlaces];
        Bytes approvalsAfter[kPlaces];
    };
    const char* const T = kThisCopy;
    const char* const O = kOtherCopy;
    // A tick writes the user's entry and leaves the machine's entries and flags alone, even if one
    // of them already starts this copy. An untick removes entries that name this copy wherever
    // they are, but not another path's, and leaves approval values behind. Turning on again
    // changes the first byte 03 to 02 or 07 to 06 and zeroes the rest.
    const Row rows[] = {
        {"none, ticked", {}, {}, false, true, true, {T}, {}},
        {"per-user, unticked", {T}, {}, true, false, false, {}, {}},
        {"all-users 64-bit view, unticked", {nullptr, T}, {}, true, false, false, {}, {}},
        {"all-users 32-bit view, unticked", {nullptr, nullptr, T}, {}, true, false, false, {}, {}},
        {"both, unticked", {T, T, T}, {}, true, false, false, {}, {}},
        {"all-users left as they are by a tick", {nullptr, T, T}, {}, true, true, true, {T, T, T}, {}},
        {"other path everywhere, ticked: only the user's entry is rewritten", {O, O, O}, {}, false, true, true,
         {T, O, O}, {}},
        {"other path beside this copy's all-users entry, unticked", {O, T}, {}, true, false, false, {O}, {}},
        {"per-user turned off, ticked: turned on again", {T}, {kOff}, false, true, true, {T}, {kOn}},
        {"per-user turned off the other way (07)", {T}, {{0x07, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}}, false, true, true,
         {T}, {{0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"per-user turned on (06)", {T}, {{0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, true, false, false, {},
         {{0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"all-users turned off, ticked: its flag is the administrator's", {nullptr, T}, {kNone, kOff}, false, true,
         true, {T, T}, {kNone, kOff}},
        {"32-bit view turned off in Run32", {nullptr, nullptr, T}, {kNone, kNone, kOff}, false, true, true,
         {T, nullptr, T}, {kNone, kNone, kOff}},
        {"Run32 does not turn off the 64-bit view's entry", {nullptr, T}, {kNone, kNone, kOff}, true, false, false, {},
         {kNone, kNone, kOff}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (int w = 0; w < kPlaces; ++w) {
            if (row.entries[w]) PutEntry(static_cast<Where>(w), EntryText(row.entries[w]));
            if (!row.approvals[w].empty()) {
                WriteRaw(kApprovalSlots[w].root, kApprovalSlots[w].subkey, kLogonValueName, REG_BINARY, row.approvals[w]);
            }
        }
        EXPECT_EQ(StartsAtLogon(ReadLogonEntries()), row.before);

        if (row.tick) {
            EnableRunAtLogon();
        } else {
            DisableRunAtLogon();
        }
        // The entries are read afresh after the click, so the box is checked against what the
        // registry now holds and not against what was asked for.
        const LogonBox box = LogonBoxAfterClick(row.tick, ReadLogonEntries());
        EXPECT_EQ(box.checked, row.after);
        // These rows run with the right to change the machine's keys; the case without it is
        // tested with LockedMachineRunKey.
        EXPECT_FALSE(box.administratorMustRemove);
        for (int w = 0; w < kPlaces; ++w) {
            SCOPED_TRACE(kRunSlots[w].subkey);
            EXPECT_EQ(EntryAt(static_cast<Where>(w)), row.entriesAfter[w] ? EntryText(row.entriesAfter[w]) : "");
            EXPECT_EQ(Read(kApprovalSlots[w]).bytes, row.approvalsAfter[w]);
            // The next row starts from empty places, as SetUp left them for the first.
            Clear(kRunSlots[w]);
            Clear(kApprovalSlots[w]);
        }
    }
}

// Entries of earlier versions and other writers, read without being changed.
TEST_F(LogonEntries, WhichEntriesNameThisCopy) {
    std::string upper = exePath_;
    // The cast is needed because the bytes of non-ASCII UTF-8 letters can be negative as char,
    // which toupper does not accept.
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    const struct {
        // A std::string and not a pointer, so the row with "\0tail" keeps what follows its NUL and
        // the value is really stored with it.
        std::string entry;
        DWORD type;
        bool matches;
    } cases[] = {
        {Quoted(), REG_SZ, true},
        {exePath_ + " /s", REG_SZ, true},  // the older unquoted form
        {"   " + Quoted() + "  ", REG_SZ, true},
        {Quoted() + "\0tail"s, REG_SZ, true},
        {Quoted(), REG_EXPAND_SZ, true},
        // Windows finds the program whatever the case of its path's letters: the same copy.
        {"\"" + upper + "\" /s", REG_SZ, true},
        {Quoted().substr(0, Quoted().size() - 1) + "S", REG_SZ, false},  // /S starts the window shown
        {"\"" + exePath_ + "\"", REG_SZ, false},
        {"", REG_SZ, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // One place of each hive; the rules for matching are the same in both.
        for (Where where : {kUser, kMachine32}) {
            PutEntry(where, c.entry, c.type);
            EXPECT_EQ(StartsAtLogon(ReadLogonEntries()), c.matches);
            EXPECT_EQ(Read(kRunSlots[where]).bytes, Utf16WithNul(c.entry));
            Clear(kRunSlots[where]);
        }
    }
}

// The machine's Run key of one view as a normal user meets it: readable, not writable. Its access list
// is put back afterwards.
class LockedMachineRunKey : public LogonEntries {
protected:
    // Saves the key's present access list, then applies the read-only one. READ_CONTROL is for
    // reading the old list, WRITE_DAC for replacing it.
    void Lock(Where where) {
        const Slot& slot = kRunSlots[where];
        UniqueRegKey key;
        ASSERT_EQ(RegOpenKeyExW(slot.root, Widen(slot.subkey).c_str(), 0, READ_CONTROL | WRITE_DAC, key.put()),
                  ERROR_SUCCESS);
        DWORD size = 0;
        // Expected to fail for want of a buffer; it is called for the size it reports, so its
        // result is not checked.
        RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
        saved_.resize(size);
        ASSERT_EQ(RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, saved_.data(), &size), ERROR_SUCCESS);
        // Set after the old list is safely in saved_ and before the new one is applied. Unlock
        // therefore has a complete list to put back, even if the assertion below ends this
        // function.
        locked_ = &slot;
        ASSERT_TRUE(access_.ApplyTo(key.get()));
    }
    // Puts the saved access list back. It is called both by the test and by TearDown, so it does
    // nothing when no key is locked, and it clears locked_ at the end. Opening with WRITE_DAC
    // works on the locked key because the read-only list grants that right.
    void Unlock() {
        if (!locked_) return;
        UniqueRegKey key;
        if (RegOpenKeyExW(locked_->root, Widen(locked_->subkey).c_str(), 0, WRITE_DAC, key.put()) == ERROR_SUCCESS) {
            RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, saved_.data());
        }
        locked_ = nullptr;
    }
    void TearDown() override {
        // Must come before the base class restores the entries, since the locked key would refuse
        // both writing and deleting.
        Unlock();
        LogonEntries::TearDown();
    }
    ReadOnlyAccess access_;
    std::vector<BYTE> saved_;
    const Slot* locked_ = nullptr;
};

TEST_F(LockedMachineRunKey, UntickingTellsThatAnAdministratorMustRemoveTheEntry) {
    for (Where where : {kMachine64, kMachine32}) {
        SCOPED_TRACE(kRunSlots[where].subkey);
        PutEntry(kUser, Quoted());
        // Both entries are planted before the lock, which would refuse this one afterwards.
        PutEntry(where, Quoted());
        Lock(where);
        if (!AccessListEnforced(kRunSlots[where].root, kRunSlots[where].subkey)) {
            // Leaving here is fine with the key still locked: TearDown unlocks it and then
            // restores the entries.
            GTEST_SKIP() << "this system does not enforce the key's access list";
        }
        ASSERT_TRUE(StartsAtLogon(ReadLogonEntries()));
        DisableRunAtLogon();
        const LogonBox box = LogonBoxAfterClick(false, ReadLogonEntries());
        // Still ticked after the untick, because the machine's entry could not be removed and goes
        // on starting this copy.
        EXPECT_TRUE(box.checked);
        EXPECT_TRUE(box.administratorMustRemove);
        EXPECT_EQ(EntryAt(kUser), "");  // the user's own entry went all the same
        EXPECT_EQ(EntryAt(where), Quoted());

        // Turned off by the administrator in Task Manager, the entry left behind no longer starts it.
        WriteRaw(kApprovalSlots[where].root, kApprovalSlots[where].subkey, kLogonValueName, REG_BINARY, kOff);
        const LogonBox off = LogonBoxAfterClick(false, ReadLogonEntries());
        EXPECT_FALSE(off.checked);
        EXPECT_FALSE(off.administratorMustRemove);
        // The lock has to go first, or the deletion of the machine's entry on the next line would
        // be refused and the entry would be left for the next round.
        Unlock();
        Clear(kRunSlots[where]);
        Clear(kApprovalSlots[where]);
    }
}

}  // namespace
}  // namespace ts
