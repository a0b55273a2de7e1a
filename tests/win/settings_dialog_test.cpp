// The settings dialog's controls against the real edit and button controls: the number rule on every
// change, the caret, the typing limit, row switching and colours, DPI changes; its "in N minutes" input.
#include "dialogs/settings_dialog_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/dpi_win.h"
#include "common/wide_win.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/minutes_input_win.h"
#include "dialogs/settings_layout.h"
#include "schedule/minutes_from_now.h"
#include "schedule/minutes_from_now_win.h"
#include "mainwindow/form1_ids.h"
#include "mainwindow/form1_win.h"

namespace ts {
namespace {

class SettingsDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        form_ = new Form1(GetModuleHandleW(nullptr));
        ASSERT_TRUE(form_->Create(/*startHidden=*/true));
    }
    static void TearDownTestSuite() {
        delete form_;
        form_ = nullptr;
        Pump();  // the main window's WM_QUIT
    }
    void SetUp() override {
        dialog_ = std::make_unique<SettingsDialog>(PowerAction::Shutdown, form_->DialogHost());
        dialog_->Show();
        ASSERT_NE(dialog_->Hwnd(), nullptr);
    }
    void TearDown() override {
        dialog_.reset();
        Pump();
    }

    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    HWND Item(int id) const { return GetDlgItem(dialog_->Hwnd(), id); }
    HWND Field(int n) const { return Item(DialogTextId(n)); }

    static std::string Text(HWND control) {
        wchar_t buffer[256] = {};
        GetWindowTextW(control, buffer, 256);
        return Narrow(buffer);
    }
    std::string FieldText(int n) const { return Text(Field(n)); }

    void Tick(int check) { SendMessageW(Item(DialogCheckId(check)), BM_CLICK, 0, 0); }

    // The colour the dialog gives a control, COLOR_WINDOW or COLOR_BTNFACE (-1 for neither). Enabled edit
    // fields ask with WM_CTLCOLOREDIT, disabled ones and labels with WM_CTLCOLORSTATIC.
    int Colour(HWND control, bool label = false) const {
        HDC dc = CreateCompatibleDC(nullptr);
        UINT msg = IsWindowEnabled(control) && !label ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
        SetBkColor(dc, RGB(1, 2, 3));
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(dialog_->Hwnd(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        EXPECT_EQ(GetBkColor(dc), GetSysColor(brush == GetSysColorBrush(COLOR_WINDOW) ? COLOR_WINDOW : COLOR_BTNFACE));
        DeleteDC(dc);
        if (brush == GetSysColorBrush(COLOR_WINDOW)) return COLOR_WINDOW;
        if (brush == GetSysColorBrush(COLOR_BTNFACE)) return COLOR_BTNFACE;
        return -1;
    }

    struct Row {
        int check;
        std::vector<HWND> controls;
    };
    // Each check box's row, the combo box's own edit field with the weekday row.
    std::vector<Row> Rows() const {
        HWND comboEdit = FindWindowExW(Item(kIdCombo1), nullptr, L"Edit", nullptr);
        EXPECT_NE(comboEdit, nullptr);
        return {
            {1, {Field(10), Field(11), Field(12), Field(13), Field(14)}},
            {2, {Field(2), Field(3)}},
            {3, {Item(kIdCombo1), comboEdit, Field(4), Field(5)}},
            {4, {Field(6), Field(7), Field(8)}},
            {5, {Field(9)}},
        };
    }

    // The user's keystrokes: characters at the caret, through the control's own handling.
    void Type(int n, const std::wstring& chars) {
        for (wchar_t c : chars) SendMessageW(Field(n), WM_CHAR, c, 1);
    }
    // A paste replaces the selection and, like typing, keeps to the length limit.
    void Paste(int n, const std::wstring& text) {
        SendMessageW(Field(n), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    void Select(int n, int from, int to) { SendMessageW(Field(n), EM_SETSEL, from, to); }
    std::pair<DWORD, DWORD> Selection(int n) {
        DWORD start = 0, end = 0;
        SendMessageW(Field(n), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    static Form1* form_;
    std::unique_ptr<SettingsDialog> dialog_;
};

Form1* SettingsDialogTest::form_ = nullptr;

TEST_F(SettingsDialogTest, NumberRuleRunsOnEveryChangeAndKeepsTheCaretAfterTheKeptText) {
    Tick(1);
    Tick(2);
    Tick(5);
    struct Case {
        int field;
        const wchar_t* start;  // set by the program first
        int selFrom, selTo;
        const wchar_t* typed;   // typed at the selection
        const wchar_t* pasted;  // or pasted there
        const char* shows;
        DWORD caret;
    };
    const Case cases[] = {
        {11, L"0", 0, -1, L"7a", nullptr, "7", 1},
        {9, L"480", 1, 1, L"x", nullptr, "4", 1},
        {9, L"480", 3, 3, L"5", nullptr, "4805", 4},
        {10, L"23", 0, -1, L"\b", nullptr, "0", 1},
        {12, L"2010", 0, -1, nullptr, L"2024abc", "2024", 4},
        {12, L"2010", 0, -1, nullptr, L"&H7F", "127", 3},
        {13, L"1", 0, -1, nullptr, L" 12", "1", 1},
        {13, L"1", 0, -1, L"05", nullptr, "5", 1},
        {9, L"480", 0, -1, nullptr, L".5", "0.5", 3},
        {2, L"23", 0, -1, nullptr, L"-5", "-5", 2},
        {2, L"23", 0, -1, L"-", nullptr, "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.start) + " then " + Narrow(c.typed ? c.typed : c.pasted) + " in Text" +
                     std::to_string(c.field));
        SetWindowTextW(Field(c.field), c.start);
        Select(c.field, c.selFrom, c.selTo);
        if (c.typed) Type(c.field, c.typed);
        else Paste(c.field, c.pasted);
        EXPECT_EQ(FieldText(c.field), c.shows);
        EXPECT_EQ(Selection(c.field), std::make_pair(c.caret, c.caret));
    }
}

TEST_F(SettingsDialogTest, LengthLimitHoldsForTypingButNotForTheProgram) {
    Tick(1);
    Tick(5);
    SetWindowTextW(Field(13), L"12");
    Select(13, 2, 2);
    Type(13, L"3");
    EXPECT_EQ(FieldText(13), "12");
    // Text set by the program may be longer, and still passes the rule.
    SetWindowTextW(Field(13), L"12345");
    EXPECT_EQ(FieldText(13), "12345");
    SetWindowTextW(Field(12), L"0020301x");
    EXPECT_EQ(FieldText(12), "20301");
    // Text9 has no limit.
    SetWindowTextW(Field(9), L"1");
    Select(9, 1, 1);
    Type(9, L"234567890123");
    EXPECT_EQ(FieldText(9), "1234567890123");
}

TEST_F(SettingsDialogTest, CheckBoxesSwitchTheirRowsAndColours) {
    const std::vector<Row> rows = Rows();
    for (const Row& row : rows) {
        SCOPED_TRACE("Check" + std::to_string(row.check));
        for (HWND control : row.controls) {
            EXPECT_FALSE(IsWindowEnabled(control));
            EXPECT_EQ(Colour(control), COLOR_BTNFACE);
        }
        Tick(row.check);
        for (HWND control : row.controls) {
            EXPECT_TRUE(IsWindowEnabled(control));
            EXPECT_EQ(Colour(control), COLOR_WINDOW);
        }
        // Only its own row.
        for (const Row& other : rows) {
            if (other.check > row.check) {
                EXPECT_FALSE(IsWindowEnabled(other.controls[0]));
            }
        }
    }
    SetWindowTextW(Field(9), L"77");
    Tick(5);
    EXPECT_FALSE(IsWindowEnabled(Field(9)));
    EXPECT_EQ(Colour(Field(9)), COLOR_BTNFACE);
    Tick(5);
    EXPECT_EQ(FieldText(9), "77");
    // Labels keep the dialog's own colours.
    EXPECT_EQ(Colour(Item(DialogLabelId(8)), true), COLOR_BTNFACE);
}

TEST_F(SettingsDialogTest, ShowingAgainKeepsTheEditsAndClosingForgetsThem) {
    HWND first = dialog_->Hwnd();
    Tick(5);
    SetWindowTextW(Field(9), L"100");
    dialog_->Show();
    EXPECT_EQ(dialog_->Hwnd(), first);
    EXPECT_EQ(FieldText(9), "100");
    EXPECT_EQ(SendMessageW(Item(DialogCheckId(5)), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Cancel closes without a trace; the next opening starts anew.
    SendMessageW(Item(kIdDialogCancel), BM_CLICK, 0, 0);
    EXPECT_EQ(dialog_->Hwnd(), nullptr);
    EXPECT_FALSE(IsWindow(first));
    dialog_->Show();
    ASSERT_NE(dialog_->Hwnd(), nullptr);
    EXPECT_EQ(Text(Item(kIdCombo1)), "周日");
    EXPECT_EQ(FieldText(9), "480");

    // Rows switched on in a dialog that was then cancelled: the new one draws every row as off.
    for (int check = 1; check <= 5; ++check) Tick(check);
    SendMessageW(Item(kIdDialogCancel), BM_CLICK, 0, 0);
    dialog_->Show();
    ASSERT_NE(dialog_->Hwnd(), nullptr);
    for (const Row& row : Rows()) {
        SCOPED_TRACE("Check" + std::to_string(row.check));
        EXPECT_EQ(SendMessageW(Item(DialogCheckId(row.check)), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        for (HWND control : row.controls) {
            EXPECT_FALSE(IsWindowEnabled(control));
            EXPECT_EQ(Colour(control), COLOR_BTNFACE);
        }
    }
}

// Activation gives the focus back to where it was, unless a click already put it on a control: that
// click must not lose its focus (and, on a check box, its tick) to an activation that arrives late.
TEST_F(SettingsDialogTest, ActivationKeepsAClickedControlsFocusAndRestoresTheLastOne) {
    HWND dialog = dialog_->Hwnd();
    Tick(5);
    Tick(2);
    SetFocus(Field(9));
    SendMessageW(dialog, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(GetFocus(), Field(9)) << "a control that has the focus keeps it";

    SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(nullptr);
    SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), Field(9)) << "the control left last gets it back";

    // A check box pressed while the activation comes in the middle of its click is still ticked.
    SetFocus(nullptr);
    HWND check = Item(DialogCheckId(3));
    SendMessageW(check, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(dialog, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    SendMessageW(check, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(Item(kIdCombo1)));
}

TEST_F(SettingsDialogTest, LayoutFollowsTheDpi) {
    auto clientRect = [&](HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dialog_->Hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    auto fontHeight = [](HWND control) {
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
        return lf.lfHeight;
    };
    const UINT dpis[] = {192, 144, 96};
    for (UINT monitorDpi : dpis) {
        SCOPED_TRACE(monitorDpi);
        RECT suggested{0, 0, 1000, 1000};
        SendMessageW(dialog_->Hwnd(), WM_DPICHANGED, MAKEWPARAM(monitorDpi, monitorDpi), reinterpret_cast<LPARAM>(&suggested));
        // Drawn at the monitor's DPI, or less where that would not fit the work area (a small screen).
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog_->Hwnd(), GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog_->Hwnd(), GWL_EXSTYLE));
        const UINT dpi = FitWindow(kSettingsClientWidthTwips, kSettingsClientHeightTwips, style, exStyle, monitorDpi,
                                   dialog_->Hwnd())
                             .layoutDpi;
        EXPECT_LE(dpi, monitorDpi);
        RECT window;
        GetWindowRect(dialog_->Hwnd(), &window);
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        GetMonitorInfoW(MonitorFromWindow(dialog_->Hwnd(), MONITOR_DEFAULTTOPRIMARY), &mi);
        EXPECT_GE(window.top, mi.rcWork.top) << "the title bar on the screen";
        // Text12 at 480, 720, 1215 x 375 twips; Command3 at 3120, 7320.
        RECT r = clientRect(Field(12));
        EXPECT_EQ(r.left, MulDiv(480, dpi, 1440));
        EXPECT_EQ(r.top, MulDiv(720, dpi, 1440));
        EXPECT_EQ(r.right - r.left, MulDiv(1215, dpi, 1440));
        EXPECT_EQ(r.bottom - r.top, MulDiv(375, dpi, 1440));
        r = clientRect(Item(kIdDialogCancel));
        EXPECT_EQ(r.left, MulDiv(3120, dpi, 1440));
        EXPECT_EQ(r.top, MulDiv(7320, dpi, 1440));
        // 12 pt text fields.
        EXPECT_EQ(fontHeight(Field(12)), -MulDiv(1200, dpi, 7200));
    }
}

// Width of a text drawn with a control's own font.
LONG TextWidth(HWND control, const std::wstring& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// With the fonts this system really has: every label's and policy mark's text fits its own rectangle,
// and no such rectangle (a static control paints all of it) meets a field, box or button.
TEST_F(SettingsDialogTest, LabelsKeepOffTheFieldsAtEveryDpi) {
    std::vector<HWND> labels, others;
    for (HWND child = GetWindow(dialog_->Hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        const bool label = (id > kDialogLabelIdBase && id < kDialogLabelIdBase + 100) ||
                           (id > kDialogPolicyMarkIdBase && id < kDialogPolicyMarkIdBase + 100);
        (label ? labels : others).push_back(child);
    }
    ASSERT_EQ(labels.size(), 18u);
    for (UINT dpi : {192u, 144u, 96u}) {
        SCOPED_TRACE(dpi);
        RECT suggested;
        GetWindowRect(dialog_->Hwnd(), &suggested);
        SendMessageW(dialog_->Hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        for (HWND label : labels) {
            const int id = GetDlgCtrlID(label);
            SCOPED_TRACE(id);
            // A policy mark shows its longer text only where a policy does not read: measure that one.
            wchar_t text[32] = {};
            GetWindowTextW(label, text, 32);
            const std::wstring shown = id > kDialogPolicyMarkIdBase ? Widen(kInvalidPolicyMark) : text;
            RECT own, r, o, meet;
            GetClientRect(label, &own);
            EXPECT_LE(TextWidth(label, shown), own.right);
            GetWindowRect(label, &r);
            for (HWND other : others) {
                GetWindowRect(other, &o);
                EXPECT_FALSE(IntersectRect(&meet, &r, &o)) << "label " << id << " meets control " << GetDlgCtrlID(other);
            }
        }
    }
}

// The main window's lists scroll sideways as far as their longest line reaches in their own font, which
// a change of DPI changes.
TEST_F(SettingsDialogTest, MainListsScrollToTheEndOfTheirLongestLineAtEveryDpi) {
    HWND list = GetDlgItem(form_->Hwnd(), kIdList1);
    const std::wstring longLine = L"20000               (每次开机20000分钟关机)";
    const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longLine.c_str()));
    for (UINT dpi : {96u, 192u, 144u, 96u}) {
        SCOPED_TRACE(dpi);
        RECT suggested;
        GetWindowRect(form_->Hwnd(), &suggested);
        SendMessageW(form_->Hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        const LONG text = TextWidth(list, longLine);
        const LRESULT extent = SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0);
        EXPECT_GE(extent, text);
        EXPECT_LE(extent, text + 2) << "a line that just fits needs no scroll bar";
    }
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

// Every WM_SETFONT a watched control receives: the font it held until then must still be a live object,
// or the control would have drawn with a deleted font in between.
struct FontWatch {
    int setFonts = 0;
    int deadFonts = 0;
};

LRESULT CALLBACK WatchSetFont(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    if (msg == WM_SETFONT) {
        auto* watch = reinterpret_cast<FontWatch*>(ref);
        ++watch->setFonts;
        auto held = reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        if (held && GetObjectType(held) != OBJ_FONT) ++watch->deadFonts;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

BOOL CALLBACK Watch(HWND child, LPARAM watch) {
    SetWindowSubclass(child, WatchSetFont, 1, static_cast<DWORD_PTR>(watch));
    return TRUE;
}

BOOL CALLBACK Unwatch(HWND child, LPARAM) {
    RemoveWindowSubclass(child, WatchSetFont, 1);
    return TRUE;
}

BOOL CALLBACK ExpectLiveFont(HWND child, LPARAM) {
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0));
    if (font) {
        EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT)) << "control " << GetDlgCtrlID(child);
    }
    return TRUE;
}

TEST_F(SettingsDialogTest, DpiChangeGivesTheNewFontsBeforeFreeingTheOldOnes) {
    for (HWND window : {dialog_->Hwnd(), form_->Hwnd()}) {
        SCOPED_TRACE(window == dialog_->Hwnd() ? "settings dialog" : "main window");
        FontWatch watch;
        EnumChildWindows(window, Watch, reinterpret_cast<LPARAM>(&watch));
        for (UINT dpi : {144u, 96u}) {
            RECT suggested;
            GetWindowRect(window, &suggested);
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        }
        EnumChildWindows(window, Unwatch, 0);
        EXPECT_GT(watch.setFonts, 0);
        EXPECT_EQ(watch.deadFonts, 0);
        EnumChildWindows(window, ExpectLiveFont, 0);
    }
}

// The "in N minutes" input is modal: `step` acts on it from inside its own loop once it shows (a thread
// timer, which that loop dispatches), as the user would, and notes whether its owner was disabled then.
struct InputStep {
    std::function<void(HWND input)> act;
    HWND owner = nullptr;
    bool ran = false;
    bool ownerDisabled = false;
};
InputStep* g_inputStep = nullptr;

void CALLBACK ActOnInput(HWND, UINT, UINT_PTR id, DWORD) {
    HWND input = FindWindowW(kMinutesInputClassName, nullptr);
    if (!input || !IsWindowVisible(input)) return;
    KillTimer(nullptr, id);
    g_inputStep->ran = true;
    g_inputStep->ownerDisabled = !IsWindowEnabled(g_inputStep->owner);
    g_inputStep->act(input);
}

void WhenInputShows(InputStep& step) {
    g_inputStep = &step;
    SetTimer(nullptr, 0, 10, ActOnInput);
}

void PostKey(HWND input, WPARAM key) { PostMessageW(GetDlgItem(input, kIdMinutesField), WM_KEYDOWN, key, 1); }

TEST_F(SettingsDialogTest, MinutesInputAnswersItsKeysAndButtons) {
    struct Case {
        const char* reason;
        std::function<void(HWND)> act;
        std::optional<int> answer;
    };
    const Case cases[] = {
        {"Enter takes the value it opens with", [](HWND input) { PostKey(input, VK_RETURN); }, 90},
        {"a typed value, then Enter",
         [](HWND input) {
             SetWindowTextW(GetDlgItem(input, kIdMinutesField), L"1440");
             PostKey(input, VK_RETURN);
         },
         1440},
        {"the number rule in its field",
         [](HWND input) {
             SetWindowTextW(GetDlgItem(input, kIdMinutesField), L"\xFF14\xFF15分钟");
             PostMessageW(GetDlgItem(input, kIdMinutesOk), BM_CLICK, 0, 0);
         },
         45},
        {"a quick choice is the answer",
         [](HWND input) { PostMessageW(GetDlgItem(input, kMinutesCommandIdBase + 1), BM_CLICK, 0, 0); }, 30},
        {"the last quick choice",
         [](HWND input) { PostMessageW(GetDlgItem(input, kMinutesCommandIdBase + 4), BM_CLICK, 0, 0); }, 120},
        {"Esc", [](HWND input) { PostKey(input, VK_ESCAPE); }, std::nullopt},
        {"取消", [](HWND input) { PostMessageW(GetDlgItem(input, kIdMinutesCancel), BM_CLICK, 0, 0); }, std::nullopt},
        {"the close box", [](HWND input) { PostMessageW(input, WM_CLOSE, 0, 0); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        InputStep step{c.act, dialog_->Hwnd()};
        WhenInputShows(step);
        EXPECT_EQ(AskMinutesFromNow(dialog_->Hwnd(), "关机"), c.answer);
        EXPECT_TRUE(step.ran);
        EXPECT_TRUE(step.ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(dialog_->Hwnd()));
        EXPECT_EQ(FindWindowW(kMinutesInputClassName, nullptr), nullptr);
    }
}

// 多少分钟后… fills the one-off row from now and ticks it; going back from the input leaves it as it was.
TEST_F(SettingsDialogTest, MinutesButtonFillsAndTicksTheOneOffRow) {
    auto shown = [this] {
        return FieldText(12) + "-" + FieldText(13) + "-" + FieldText(14) + " " + FieldText(10) + ":" + FieldText(11);
    };
    auto expected = [](const LocalDateTime& t) {
        return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
               std::to_string(t.hour) + ":" + std::to_string(t.minute);
    };
    const std::string before = shown();
    InputStep back{[](HWND input) { PostKey(input, VK_ESCAPE); }, dialog_->Hwnd()};
    WhenInputShows(back);
    SendMessageW(Item(kIdDialogMinutesFromNow), BM_CLICK, 0, 0);
    EXPECT_TRUE(back.ran);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(SendMessageW(Item(DialogCheckId(1)), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    InputStep ninety{[](HWND input) { PostMessageW(GetDlgItem(input, kMinutesCommandIdBase + 3), BM_CLICK, 0, 0); },
                     dialog_->Hwnd()};
    WhenInputShows(ninety);
    const std::string earliest = expected(LocalMinuteFromNow(90).at);
    SendMessageW(Item(kIdDialogMinutesFromNow), BM_CLICK, 0, 0);
    const std::string latest = expected(LocalMinuteFromNow(90).at);
    EXPECT_TRUE(ninety.ran);
    EXPECT_TRUE(shown() == earliest || shown() == latest) << shown() << " is neither " << earliest << " nor " << latest;
    EXPECT_EQ(SendMessageW(Item(DialogCheckId(1)), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(Field(10)));
}

// With the fonts this system really has: the texts of the settings dialog's buttons and of the input fit
// their controls at every DPI, and no label of the input meets another of its controls.
// The sleep dialog's mode row with the fonts this system has: its radios and their note fit and keep
// off every other control at each DPI, 确定 and 取消 sit a row lower, and Tab reaches the mode before 确定.
TEST_F(SettingsDialogTest, SleepModeRowFitsAtEveryDpi) {
    SettingsDialog sleep(PowerAction::Sleep, form_->DialogHost());
    sleep.Show();
    const HWND dialog = sleep.Hwnd();
    ASSERT_NE(dialog, nullptr);
    const HWND radios[] = {GetDlgItem(dialog, kIdSleepRadio), GetDlgItem(dialog, kIdHibernateRadio)};
    ASSERT_NE(radios[0], nullptr);
    ASSERT_NE(radios[1], nullptr);
    EXPECT_NE(SendMessageW(radios[0], BM_GETCHECK, 0, 0) | SendMessageW(radios[1], BM_GETCHECK, 0, 0), 0)
        << "one of them chosen";
    const HWND note = GetDlgItem(dialog, kIdHibernationNote);
    const HWND mark = GetDlgItem(dialog, DialogPolicyMarkId(6));
    for (UINT dpi : {192u, 144u, 96u}) {
        SCOPED_TRACE(dpi);
        RECT suggested;
        GetWindowRect(dialog, &suggested);
        SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        const UINT layout = FitWindow(kSettingsClientWidthTwips, SettingsClientHeightTwips(PowerAction::Sleep),
                                      static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)),
                                      static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)), dpi, dialog)
                                .layoutDpi;
        RECT r;
        GetWindowRect(GetDlgItem(dialog, kIdDialogCancel), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.top, MulDiv(7320 + kSleepModeRowTwips, layout, 1440));
        // A radio's circle and gap take what a check box's do.
        for (HWND radio : radios) {
            RECT own;
            GetClientRect(radio, &own);
            wchar_t text[16] = {};
            GetWindowTextW(radio, text, 16);
            EXPECT_LE(TextWidth(radio, text) + MulDiv(16, static_cast<int>(layout), 96), own.right);
        }
        for (const auto& [label, text] : {std::pair<HWND, std::wstring>{note, Widen(kLongestHibernationNote)},
                                          {mark, Widen(kInvalidPolicyMark)}}) {
            RECT own, o, meet;
            GetClientRect(label, &own);
            EXPECT_LE(TextWidth(label, text), own.right);
            GetWindowRect(label, &r);
            for (HWND other = GetWindow(dialog, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
                if (other == note || other == mark || !IsWindowVisible(other)) continue;
                GetWindowRect(other, &o);
                EXPECT_FALSE(IntersectRect(&meet, &r, &o)) << "meets " << GetDlgCtrlID(other);
            }
        }
    }
    // Tab order: the last row's field, the mode, then 确定.
    const HWND chosen = SendMessageW(radios[1], BM_GETCHECK, 0, 0) == BST_CHECKED ? radios[1] : radios[0];
    EXPECT_EQ(GetNextDlgTabItem(dialog, chosen, FALSE), GetDlgItem(dialog, kIdDialogOk));
    EXPECT_EQ(GetNextDlgGroupItem(dialog, radios[0], FALSE), radios[1]) << "the arrow keys move between them";
}

TEST_F(SettingsDialogTest, ButtonAndInputTextsFitAtEveryDpi) {
    // A push button draws its text inside its edges: 3 pixels a side at 96 DPI, scaled.
    auto fits = [](HWND control, UINT dpi) {
        RECT own;
        GetClientRect(control, &own);
        wchar_t buffer[64] = {};
        GetWindowTextW(control, buffer, 64);
        wchar_t cls[16] = {};
        GetClassNameW(control, cls, 16);
        const bool button = lstrcmpiW(cls, L"Button") == 0;
        const LONG edges = button ? 2 * MulDiv(3, static_cast<int>(dpi), 96) : 0;
        return TextWidth(control, buffer) + edges <= own.right;
    };
    auto rescale = [](HWND window, UINT dpi) {
        RECT suggested;
        GetWindowRect(window, &suggested);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    };
    for (UINT dpi : {192u, 144u, 96u}) {
        SCOPED_TRACE(dpi);
        rescale(dialog_->Hwnd(), dpi);
        for (int id : {kIdDialogOk, kIdDialogCancel, kIdDialogMinutesFromNow}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(fits(Item(id), dpi));
        }
    }
    InputStep measure{[&](HWND input) {
                          std::vector<HWND> labels, others;
                          for (HWND child = GetWindow(input, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                              const int id = GetDlgCtrlID(child);
                              (id > kMinutesLabelIdBase && id < kMinutesCommandIdBase ? labels : others).push_back(child);
                          }
                          EXPECT_EQ(labels.size(), 2u);
                          for (UINT dpi : {192u, 144u, 96u}) {
                              SCOPED_TRACE(dpi);
                              rescale(input, dpi);
                              for (HWND control : labels) {
                                  SCOPED_TRACE(GetDlgCtrlID(control));
                                  EXPECT_TRUE(fits(control, dpi));
                                  RECT r, o, meet;
                                  GetWindowRect(control, &r);
                                  for (HWND other : others) {
                                      GetWindowRect(other, &o);
                                      EXPECT_FALSE(IntersectRect(&meet, &r, &o)) << "meets " << GetDlgCtrlID(other);
                                  }
                              }
                              for (HWND control : others) {
                                  SCOPED_TRACE(GetDlgCtrlID(control));
                                  if (GetDlgCtrlID(control) > kMinutesCommandIdBase) {
                                      EXPECT_TRUE(fits(control, dpi));
                                  }
                              }
                          }
                          PostKey(input, VK_ESCAPE);
                      },
                      dialog_->Hwnd()};
    WhenInputShows(measure);
    AskMinutesFromNow(dialog_->Hwnd(), "重启");
    EXPECT_TRUE(measure.ran);
}

}  // namespace
}  // namespace ts
