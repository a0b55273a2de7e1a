// The record's keeper against the real registry and lock: it reads at start, hears another copy's write
// without being asked, writes a submission only over the texts it was merged from, and says when the
// lock is held by someone else instead of waiting on the window's thread.
#include "registry/record_keeper_win.h"

#include <gtest/gtest.h>

#include <string>

#include "common/wide_win.h"
#include "registry/record_lock_win.h"
#include "registry/reg_win.h"

namespace ts {
namespace {

constexpr UINT kNews = WM_APP + 7;

void DeleteRecords() {
    UniqueRegKey software;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, software.put()) == ERROR_SUCCESS) {
        RegDeleteTreeW(software.get(), Widen("松汐定时关机").c_str());
    }
}

// Another copy's write, straight into the registry.
void WriteAsAnotherCopy(const std::string& name, const std::string& text) {
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(kRecordSubkey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    const std::wstring wide = Widen(text);
    ASSERT_EQ(RegSetValueExW(key.get(), Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                             static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

std::string Kept(const std::string& name) {
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(kRecordSubkey).c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
        return "(no key)";
    }
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (QueryRegValue(key.get(), Widen(name), type, data) != ERROR_SUCCESS) return "(no value)";
    std::wstring wide(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    return Narrow(wide);
}

class Keeper : public testing::Test {
protected:
    void SetUp() override {
        DeleteRecords();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TimedShutdown.KeeperTest";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window_);
        DeleteRecords();
    }

    // Pumps this thread's messages until the keeper's news that `until` accepts, or `ms` pass.
    template <typename Until>
    bool WaitFor(RecordKeeper& keeper, DWORD ms, Until until) {
        const ULONGLONG end = GetTickCount64() + ms;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) {
                if (msg.message == kNews && until(keeper.Take())) return true;
            }
            const ULONGLONG now = GetTickCount64();
            if (now >= end) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_POSTMESSAGE);
        }
    }

    HWND window_ = nullptr;
};

TEST_F(Keeper, ReadsAtStartAndHearsAnotherCopysWrite) {
    WriteAsAnotherCopy("重启", "3;C29876543/90000000@5000");
    RecordKeeper keeper;
    ASSERT_TRUE(keeper.Start(window_, kNews));
    ASSERT_TRUE(WaitFor(keeper, 5000, [](const RecordKeeper::News& n) { return n.current; })) << "no first read";
    const RecordKeeper::News first = keeper.Take();
    ASSERT_TRUE(first.kept[1].has_value());
    EXPECT_EQ(*first.kept[1], "3;C29876543/90000000@5000");
    EXPECT_EQ(first.kept[0].value_or("?"), "");

    // Told without asking: the keeper waits on the key's change notice, not on a poll of the window's.
    WriteAsAnotherCopy("关机", "3;C29876600/90000000@5000");
    EXPECT_TRUE(WaitFor(keeper, 3000, [](const RecordKeeper::News& n) {
        return n.kept[0].value_or("") == "3;C29876600/90000000@5000";
    })) << "another copy's cancel was not heard within 3 s";
}

TEST_F(Keeper, WritesOnlyOverTheTextsItWasMergedFrom) {
    RecordKeeper keeper;
    ASSERT_TRUE(keeper.Start(window_, kNews));
    ASSERT_TRUE(WaitFor(keeper, 5000, [](const RecordKeeper::News& n) { return n.current; }));

    const std::uint32_t first = keeper.Submit({"3;M100/1@1", "", ""}, {"", "", ""});
    ASSERT_TRUE(WaitFor(keeper, 5000, [first](const RecordKeeper::News& n) { return n.written >= first; }));
    EXPECT_EQ(Kept("关机"), "3;M100/1@1");

    // Another copy wrote since: this copy's text, made from the old one, goes nowhere.
    WriteAsAnotherCopy("关机", "3;C200/1@1");
    const std::uint32_t second = keeper.Submit({"3;M100/1@1,M101/1@1", "", ""}, {"3;M100/1@1", "", ""});
    ASSERT_TRUE(WaitFor(keeper, 5000, [second](const RecordKeeper::News& n) { return n.stale >= second; }))
        << "a submission over another copy's write was not refused";
    EXPECT_EQ(Kept("关机"), "3;C200/1@1");
    EXPECT_EQ(keeper.Take().written, first);
}

TEST_F(Keeper, AHeldLockIsToldAndNothingIsWrittenUntilItIsLetGo) {
    RecordKeeper keeper;
    ASSERT_TRUE(keeper.Start(window_, kNews));
    ASSERT_TRUE(WaitFor(keeper, 5000, [](const RecordKeeper::News& n) { return n.current; }));
    {
        const FileLock held = TakeRecordLock(1000);
        ASSERT_TRUE(held.Held());
        const ULONGLONG start = GetTickCount64();
        const std::uint32_t ticket = keeper.Submit({"3;M100/1@1", "", ""}, {"", "", ""});
        ASSERT_TRUE(WaitFor(keeper, 6000, [ticket](const RecordKeeper::News& n) { return n.failed >= ticket; }))
            << "a submission under a held lock was not told as failed";
        const RecordKeeper::News news = keeper.Take();
        EXPECT_TRUE(news.lockHeld);
        EXPECT_FALSE(news.current);
        EXPECT_GE(GetTickCount64() - start, 1500u) << "it gave up before waiting for the lock";
        EXPECT_EQ(Kept("关机"), "(no key)");
    }
    // Let go: the keeper finds the lock again by itself, and the next submission is written.
    ASSERT_TRUE(WaitFor(keeper, 5000, [](const RecordKeeper::News& n) { return n.current && !n.lockHeld; }));
    const std::uint32_t again = keeper.Submit({"3;M100/1@1", "", ""}, {"", "", ""});
    ASSERT_TRUE(WaitFor(keeper, 5000, [again](const RecordKeeper::News& n) { return n.written >= again; }));
    EXPECT_EQ(Kept("关机"), "3;M100/1@1");
}

}  // namespace
}  // namespace ts
