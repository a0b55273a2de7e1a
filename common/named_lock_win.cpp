#include "common/named_lock_win.h"

#include <sddl.h>

#include <vector>

namespace ts {

namespace {

// Every user may wait for and let go of it, so a copy run by another user from the same folder (a
// shared settings file) takes the same lock instead of failing to open it.
constexpr wchar_t kLockSecurity[] = L"D:(A;;0x00100001;;;WD)";

struct LocalFreeTraits {
    static HLOCAL Invalid() { return nullptr; }
    static void Close(HLOCAL h) { LocalFree(h); }
};
using UniqueLocal = UniqueHandle<HLOCAL, LocalFreeTraits>;

}  // namespace

NamedLock::NamedLock(const std::wstring& name, DWORD timeoutMs) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(kLockSecurity, SDDL_REVISION_1, &descriptor, nullptr);
    UniqueLocal ownDescriptor(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    const std::wstring global = L"Global\\" + name;
    // Only the rights a lock needs: a mutex made by another user grants no more to this one.
    constexpr DWORD kAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
    mutex_.reset(CreateMutexExW(descriptor ? &attributes : nullptr, global.c_str(), 0, kAccess));
    // Where the global namespace is closed to this process, a lock of this session still serves the
    // copies in it.
    if (!mutex_) mutex_.reset(CreateMutexExW(nullptr, (L"Local\\" + name).c_str(), 0, kAccess));
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_.get(), timeoutMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

NamedLock::~NamedLock() {
    if (held_) ReleaseMutex(mutex_.get());
}

std::wstring UserSidText() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
    UniqueKernelHandle ownToken(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return std::wstring();
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return std::wstring();
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return std::wstring();
    UniqueLocal ownText(text);
    return text;
}

std::wstring LockNameForPath(const std::wstring& prefix, const std::wstring& path) {
    // A kernel object's name may not hold a backslash; a hash of the path in upper case names it.
    std::wstring upper = path;
    if (!upper.empty()) CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    unsigned long long hash = 1469598103934665603ull;
    for (wchar_t ch : upper) {
        hash ^= static_cast<unsigned long long>(ch == L'/' ? L'\\' : ch);
        hash *= 1099511628211ull;
    }
    wchar_t digits[17];
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789ABCDEF"[hash & 15];
    digits[16] = L'\0';
    return prefix + digits;
}

}  // namespace ts
