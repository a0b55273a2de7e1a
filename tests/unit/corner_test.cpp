#include "mainwindow/corner.h"

#include <gtest/gtest.h>

namespace ts {
namespace {

// Taskbar places as Windows lays them out; only the bottom one shows under Wine.
TEST(Corner, BesideTheNotificationArea) {
    const Box monitor{0, 0, 1920, 1080};
    const struct {
        const char* where;
        Box work;
        Box expected;
    } cases[] = {
        {"taskbar at the bottom", {0, 0, 1920, 1040}, {1200, 860, 1520, 1020}},
        {"taskbar at the top", {0, 40, 1920, 1080}, {1200, 60, 1520, 220}},
        {"taskbar on the left: the notices show on the right", {62, 0, 1920, 1080}, {82, 900, 402, 1060}},
        {"taskbar on the right", {0, 0, 1858, 1080}, {1138, 900, 1458, 1060}},
        {"taskbar hidden", {0, 0, 1920, 1080}, {1200, 900, 1520, 1060}},
        {"a work area smaller than the window", {0, 0, 300, 100}, {0, 0, 320, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const Box b = CornerBeside(monitor, c.work, 320, 160, 20, 380);
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.top, c.expected.top);
        EXPECT_EQ(b.right, c.expected.right);
        EXPECT_EQ(b.bottom, c.expected.bottom);
    }
    // A second monitor left of the primary: coordinates below zero.
    const Box b = CornerBeside({-1280, 0, 0, 1024}, {-1280, 0, 0, 984}, 320, 160, 20, 0);
    EXPECT_EQ(b.left, -340);
    EXPECT_EQ(b.top, 804);
}

}  // namespace
}  // namespace ts
