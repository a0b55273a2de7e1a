#include "common/placement.h"

#include <gtest/gtest.h>

namespace ts {

bool operator==(const Box& a, const Box& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const Box& b, std::ostream* os) { *os << "{" << b.left << "," << b.top << "," << b.right << "," << b.bottom << "}"; }

namespace {

// Taskbar places as Windows lays them out (only the bottom one shows under Wine), at the DPIs a user
// picks, on a small screen: the window always lies inside the work area, beside the notification area.
TEST(Corner, BesideTheNotificationArea) {
    const Box small{0, 0, 1024, 768};
    const struct {
        const char* where;
        Box monitor, work;
        int width, height;
        unsigned dpi;
        Box expected;
    } cases[] = {
        {"taskbar at the bottom, 96 DPI", small, {0, 0, 1024, 728}, 336, 180, 96, {676, 536, 1012, 716}},
        {"the same at 144 DPI", small, {0, 0, 1024, 708}, 504, 270, 144, {502, 420, 1006, 690}},
        {"the same at 192 DPI", small, {0, 0, 1024, 688}, 672, 360, 192, {328, 304, 1000, 664}},
        {"taskbar at the top", small, {0, 40, 1024, 768}, 336, 180, 96, {676, 52, 1012, 232}},
        {"taskbar on the left: the notification area at its bottom", small, {62, 0, 1024, 768}, 336, 180, 96,
         {74, 576, 410, 756}},
        {"taskbar on the right", small, {0, 0, 962, 768}, 336, 180, 96, {614, 576, 950, 756}},
        {"taskbar hidden", small, {0, 0, 1024, 768}, 336, 180, 96, {676, 576, 1012, 756}},
        {"a work area smaller than the window: its top left corner", small, {0, 0, 300, 100}, 336, 180, 96,
         {0, 0, 336, 180}},
        {"a second monitor left of the primary", {-1280, 0, 0, 1024}, {-1280, 0, 0, 984}, 320, 160, 96,
         {-332, 812, -12, 972}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(CornerBeside(c.monitor, c.work, c.width, c.height, c.dpi), c.expected);
    }
}

// The settings dialog (5040 x 7905 twips) and the main window (6480 x 5655) on a 1024 x 768 screen at the
// DPIs a user picks, the frame as Windows draws it there: drawn smaller only where it would not fit.
TEST(Corner, LayoutsFitTheWorkArea) {
    const struct {
        const char* what;
        unsigned dpi;
        int widthTwips, heightTwips, frameWidth, frameHeight;
        Box work;
        unsigned expected;
    } cases[] = {
        {"settings at 96 DPI", 96, 5040, 7905, 16, 39, {0, 0, 1024, 728}, 96},
        {"settings at 120 DPI", 120, 5040, 7905, 18, 44, {0, 0, 1024, 718}, 120},
        {"settings at 144 DPI: smaller", 144, 5040, 7905, 22, 50, {0, 0, 1024, 708}, 119},
        {"settings at 192 DPI: smaller", 192, 5040, 7905, 28, 64, {0, 0, 1024, 688}, 113},
        {"main window at 144 DPI", 144, 6480, 5655, 22, 50, {0, 0, 1024, 708}, 144},
        {"main window at 192 DPI: smaller", 192, 6480, 5655, 28, 64, {0, 0, 1024, 688}, 159},
        {"a work area of nothing: the least", 192, 6480, 5655, 28, 64, {0, 0, 10, 10}, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned d = FittingDpi(c.dpi, c.widthTwips, c.heightTwips, c.frameWidth, c.frameHeight, c.work);
        EXPECT_EQ(d, c.expected);
        if (d == 48) continue;
        const int h = static_cast<int>((c.heightTwips * static_cast<long long>(d) + 720) / 1440) + c.frameHeight;
        const Box at = CenteredIn(c.work, 100, h);
        EXPECT_GE(at.top, c.work.top);
        EXPECT_LE(at.bottom, c.work.bottom);
    }
    EXPECT_EQ(CenteredIn({0, 0, 1024, 728}, 400, 300), (Box{312, 214, 712, 514}));
    EXPECT_EQ(CenteredIn({0, 30, 1024, 728}, 400, 900), (Box{312, 30, 712, 930})) << "never above the top";
}

}  // namespace
}  // namespace ts
