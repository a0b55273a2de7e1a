#include "dialogs/settings_layout.h"

#include <iterator>

namespace ts {

namespace {

// The interface font is 9 points: a Chinese character is 180 twips wide, a Latin one at most half that.
// Any other character counts as wide, so the check errs on the side of room.
constexpr int kWideCharTwips = 180;
constexpr int kNarrowCharTwips = 90;
// A check box's box and the gap before its caption: 13 pixels and 3 at 96 DPI, with some to spare.
constexpr int kCheckBoxTwips = 300;
// A push button's edges and the room a themed button keeps inside them: 8 pixels a side at 96 DPI.
constexpr int kButtonEdgesTwips = 240;

int TextWidthTwips(const std::string& text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) width += kNarrowCharTwips;
        else if (byte >= 0xC0) width += kWideCharTwips;  // the lead byte of a character; the rest follow
    }
    return width;
}

bool IsLabel(ControlKind kind) { return kind == ControlKind::Label || kind == ControlKind::PolicyMark; }

bool Meet(const ControlSpec& a, const ControlSpec& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

std::string Name(const ControlSpec& c) {
    const char* kind = "";
    switch (c.kind) {
    case ControlKind::Check: kind = "Check"; break;
    case ControlKind::Text: kind = "Text"; break;
    case ControlKind::Label: kind = "Label"; break;
    case ControlKind::Combo: kind = "Combo"; break;
    case ControlKind::Button: kind = "Command"; break;
    case ControlKind::PolicyMark: kind = "PolicyMark"; break;
    case ControlKind::Radio: kind = "Radio"; break;
    }
    return kind + std::to_string(c.number);
}

}  // namespace

std::vector<std::string> LayoutFaults(const std::vector<ControlSpec>& controls,
                                      const std::vector<std::string>& checkCaptions, const std::string& markText) {
    std::vector<std::string> faults;
    for (const ControlSpec& c : controls) {
        std::string text;
        int room = c.width;
        if (c.kind == ControlKind::Label) {
            text = c.text ? c.text : (c.number == 14 ? kLongestHibernationNote : "");
        } else if (c.kind == ControlKind::PolicyMark) {
            text = markText;
        } else if (c.kind == ControlKind::Check && c.number >= 1 &&
                   static_cast<std::size_t>(c.number) <= checkCaptions.size()) {
            text = checkCaptions[static_cast<std::size_t>(c.number) - 1];
            room -= kCheckBoxTwips;
        } else if (c.kind == ControlKind::Radio) {
            text = c.text ? c.text : "";
            room -= kCheckBoxTwips;
        } else if (c.kind == ControlKind::Button) {
            text = c.text ? c.text : "";
            room -= kButtonEdgesTwips;
        } else {
            continue;
        }
        const int needed = TextWidthTwips(text);
        if (needed > room) {
            faults.push_back(Name(c) + " (" + text + ") needs " + std::to_string(needed) + " twips, has " +
                             std::to_string(room));
        }
        if (!IsLabel(c.kind)) continue;
        for (const ControlSpec& other : controls) {
            if (!IsLabel(other.kind) && Meet(c, other)) faults.push_back(Name(c) + " (" + text + ") covers " + Name(other));
        }
    }
    return faults;
}

std::vector<ControlSpec> SettingsControls(PowerAction action) {
    std::vector<ControlSpec> controls;
    for (const ControlSpec& c : kSettingsControls) {
        const bool button = c.kind == ControlKind::Button && (c.number == 2 || c.number == 3);
        if (button && Info(action).keyMode) {
            // The mode row goes before 确定 in tab order, and the buttons below it.
            if (c.number == 2) controls.insert(controls.end(), std::begin(kSleepModeControls), std::end(kSleepModeControls));
            ControlSpec moved = c;
            moved.top += kSleepModeRowTwips;
            controls.push_back(moved);
            continue;
        }
        controls.push_back(c);
    }
    return controls;
}

int SettingsClientHeightTwips(PowerAction action) {
    return kSettingsClientHeightTwips + (Info(action).keyMode ? kSleepModeRowTwips : 0);
}

std::string AccessibleFieldName(PowerAction action, const ControlSpec& c) {
    if (c.kind != ControlKind::Text && c.kind != ControlKind::Combo) return std::string();
    // The row: the last check box before the field in the table, which is in tab order.
    const ControlSpec* row = nullptr;
    const ControlSpec* unit = nullptr;
    for (const ControlSpec& s : kSettingsControls) {
        if (s.kind == c.kind && s.number == c.number) {
            // Its unit: the label right after it.
            const ControlSpec* next = &s + 1;
            if (next < std::end(kSettingsControls) && next->kind == ControlKind::Label) unit = next;
            break;
        }
        if (s.kind == ControlKind::Check) row = &s;
    }
    if (!row) return std::string();
    const std::string caption = Info(action).checkCaptions[row->number - 1];
    if (c.kind == ControlKind::Combo) return caption + " 星期几";
    return unit ? caption + " " + unit->text : caption;
}

std::string AccessibleModeName(bool hibernate, const std::string& why) {
    std::string name = std::string("睡眠方式 ") + (hibernate ? kSleepModeHibernate : kSleepModeSleep);
    return why.empty() ? name : name + "（" + why + "）";
}

std::string AccessibleMinutesName(const std::string& verb) {
    return "多少分钟后" + verb + " " + kMinutesInputControls[1].text;
}

}  // namespace ts
