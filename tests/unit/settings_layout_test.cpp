/*
 * Checks the settings dialogs' layout tables for controls that overlap and texts that do not fit.
 * LayoutFaults must return nothing for the real tables, and exactly the listed fault texts for
 * small hand-made ones. Another test sets the sleep dialog against the shutdown dialog control by
 * control, so a move made in one but not in the other shows up. Positions and sizes are in twips,
 * and a text comes from the control's own spec or from the captions and mark passed beside it.
 */
#include "dialogs/settings_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "schedule/schedule.h"

namespace ts {
namespace {

// The check boxes in the cases below have a null text, as their captions belong to the action;
// these copies are what gets measured instead.
std::vector<std::string> Captions(PowerAction action) {
    const ActionInfo& info = Info(action);
    return {std::begin(info.checkCaptions), std::end(info.checkCaptions)};
}

TEST(SettingsLayout, NoLabelCoversAControlAndEveryTextFits) {
    for (PowerAction action : kPowerActionsInOrder) {
        SCOPED_TRACE(Info(action).section);
        // Compared with an empty vector, so that a failure prints the faults themselves.
        EXPECT_EQ(LayoutFaults(SettingsControls(action), Captions(action), kInvalidPolicyMark), std::vector<std::string>{});
    }
    const std::vector<ControlSpec> input(std::begin(kMinutesInputControls), std::end(kMinutesInputControls));
    EXPECT_EQ(LayoutFaults(input, {}, ""), std::vector<std::string>{});
}

// The sleep dialog is the others' with its mode row between the rows and the buttons: nothing else moves,
// the buttons come after the mode in tab order, and the window grows by the row.
TEST(SettingsLayout, SleepDialogAddsItsModeRow) {
    const std::vector<ControlSpec> shutdown = SettingsControls(PowerAction::Shutdown);
    const std::vector<ControlSpec> sleep = SettingsControls(PowerAction::Sleep);
    // Asserted, not expected: the comparisons below mean nothing unless sleep is the shared
    // controls plus the mode row.
    ASSERT_EQ(shutdown.size(), std::size(kSettingsControls));
    ASSERT_EQ(sleep.size(), shutdown.size() + std::size(kSleepModeControls));
    std::size_t radio = 0, ok = 0;
    for (std::size_t i = 0; i < sleep.size(); ++i) {
        if (sleep[i].kind == ControlKind::Radio && sleep[i].number == 1) radio = i;
        if (sleep[i].kind == ControlKind::Button && sleep[i].number == 2) ok = i;
    }
    // The order in the vector stands for the tab order. Were button 2 missing, ok would stay 0 and
    // this would fail, as no index is below 0.
    EXPECT_LT(radio, ok);
    int lowestRow = 0;
    for (const ControlSpec& c : shutdown) {
        // Buttons 2 and 3 are the ones that move down; a button with another number counts as a
        // row and can set lowestRow.
        const bool button = c.kind == ControlKind::Button && (c.number == 2 || c.number == 3);
        if (!button) lowestRow = std::max(lowestRow, c.top + c.height);
        for (const ControlSpec& d : sleep) {
            // Numbers repeat across kinds, so a control is matched by kind and number together.
            if (d.kind != c.kind || d.number != c.number) continue;
            EXPECT_EQ(d.left, c.left);
            EXPECT_EQ(d.top, c.top + (button ? kSleepModeRowTwips : 0)) << static_cast<int>(c.kind) << c.number;
        }
    }
    // Between the last row and the buttons.
    for (const ControlSpec& m : kSleepModeControls) {
        EXPECT_GE(m.top, lowestRow);
        EXPECT_LE(m.top + m.height, sleep[ok].top);
    }
    EXPECT_EQ(SettingsClientHeightTwips(PowerAction::Sleep), kSettingsClientHeightTwips + kSleepModeRowTwips);
    EXPECT_EQ(SettingsClientHeightTwips(PowerAction::Restart), kSettingsClientHeightTwips);
}

// The check itself, on small layouts that hold each fault once.
TEST(SettingsLayout, CheckNamesEachFault) {
    // The field spans 3240 to 3855 across and 720 to 1095 down.
    const ControlSpec dayField{ControlKind::Text, 14, 3240, 720, 615, 375, nullptr, 2};
    const ControlSpec markRow{ControlKind::PolicyMark, 5, 2880, 6240, 1680, 255, nullptr, 0};
    // Edges may touch: a label at 3000 that is 240 wide ends at 3240, where the field begins, and
    // passes; 375 wide, it ends at 3375 and covers the field. A character in these texts takes 180
    // twips, so 分钟 needs 360. A check box gives up 300 of its width to the box (2400 leaves 2100),
    // a button 240 to its edges (1215 leaves 975, and six characters need 1080).
    struct Case {
        const char* reason;
        std::vector<ControlSpec> controls;
        std::vector<std::string> faults;
    } cases[] = {
        {"a label reaching into the field beside it (the old 月)",
         {{ControlKind::Label, 12, 3000, 840, 375, 255, "月", 0}, dayField},
         {"Label12 (月) covers Text14"}},
        {"a label that ends where the field begins",
         {{ControlKind::Label, 12, 3000, 840, 240, 255, "月", 0}, dayField},
         {}},
        {"a label above the field, not beside it",
         {{ControlKind::Label, 12, 3240, 465, 375, 255, "月", 0}, dayField},
         {}},
        {"a label too narrow for its text",
         {{ControlKind::Label, 8, 2040, 6840, 300, 255, "分钟", 0}},
         {"Label8 (分钟) needs 360 twips, has 300"}},
        {"a policy mark over a wide check box, whose caption fits its narrower width",
         {{ControlKind::Check, 5, 240, 6120, 3615, 495, nullptr, 0}, markRow},
         {"PolicyMark5 (由管理员设置：无效) covers Check5"}},
        {"a check box too narrow for its caption and box",
         {{ControlKind::Check, 5, 240, 6120, 2400, 495, nullptr, 0}},
         {"Check5 (每次开机运行多久自动关机) needs 2160 twips, has 2100"}},
        {"a button beside a label (labels may meet each other)",
         {{ControlKind::Label, 8, 2040, 6840, 615, 255, "分钟", 0},
          {ControlKind::Label, 9, 2400, 6840, 375, 255, "年", 0},
          {ControlKind::Button, 4, 2655, 6720, 1320, 375, "多少分钟后…", 0}},
         {"Label9 (年) covers Command4"}},
        {"a button too narrow for its text and edges",
         {{ControlKind::Button, 4, 2655, 6720, 1215, 375, "多少分钟后…", 0}},
         {"Command4 (多少分钟后…) needs 1080 twips, has 975"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The shutdown captions supply the text of Check5. The whole list is compared, so an extra
        // fault fails as well as a missing one.
        EXPECT_EQ(LayoutFaults(c.controls, Captions(PowerAction::Shutdown), kInvalidPolicyMark), c.faults);
    }
}

}  // namespace
}  // namespace ts
