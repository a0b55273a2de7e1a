#include "power/suspend.h"

#include <gtest/gtest.h>

namespace ts {
namespace {

SleepAbilities Abilities(bool s3, bool s4, bool hiberFile, bool modernStandby = false) {
    return SleepAbilities{true, s3, s4, hiberFile, modernStandby};
}

// What the user is told when a sleep or hibernation was not made, by what Windows reported: each says
// what failed and that the program goes on, and a hibernation switched off is refused before the call.
TEST(Suspend, WhatIsToldAndWhen) {
    const SleepAbilities unknown{};
    const SleepAbilities desktop = Abilities(true, true, true);
    const SleepAbilities hiberOff = Abilities(true, true, false);
    const SleepAbilities noS4 = Abilities(true, false, false);
    const SleepAbilities modern = Abilities(false, true, true, true);
    const SleepAbilities noSleep = Abilities(false, false, false);
    EXPECT_TRUE(HibernationAvailable(desktop));
    EXPECT_TRUE(HibernationAvailable(unknown)) << "unknown: the call says";
    EXPECT_FALSE(HibernationAvailable(hiberOff));
    EXPECT_FALSE(HibernationAvailable(noS4));
    EXPECT_EQ(HibernationUnavailableText(desktop), "");
    EXPECT_EQ(HibernationUnavailableText(hiberOff), "这台电脑关闭了休眠");
    EXPECT_EQ(HibernationUnavailableText(noS4), "这台电脑不支持休眠");
    // powercfg /h /type reduced: a file and S4 reported, and still no hibernation.
    SleepAbilities reduced = desktop;
    reduced.reducedHiberFile = true;
    EXPECT_FALSE(HibernationAvailable(reduced));
    EXPECT_EQ(HibernationUnavailableText(reduced), "这台电脑的休眠文件只够“快速启动”用");
    EXPECT_NE(SuspendFailureText(true, reduced, 0).find("powercfg /hibernate /type full"), std::string::npos);

    struct Case {
        const char* what;
        bool hibernate;
        SleepAbilities abilities;
        std::uint32_t error;
        const char* starts;
    };
    const Case cases[] = {
        {"hibernation off", true, hiberOff, 0, "这台电脑关闭了休眠，所以没有休眠。要使用休眠"},
        {"no hibernation at all", true, noS4, 0, "这台电脑不支持休眠，所以没有休眠。"},
        {"modern standby", false, modern, 50, "这台电脑使用“现代待机”，Windows 不允许程序让它睡眠"},
        {"no sleep state", false, noSleep, 1, "这台电脑不支持睡眠，所以没有睡眠。"},
        {"no privilege", false, desktop, 1314, "这个账户没有关机权限，所以没有睡眠。"},
        {"access denied, hibernating", true, desktop, 5, "这个账户没有关机权限，所以没有休眠。"},
        {"not supported, abilities unknown", false, unknown, 50, "这台电脑不支持睡眠，所以没有睡眠。"},
        {"a veto", false, desktop, 31, "Windows 没有让电脑睡眠（可能是某个驱动程序或程序阻止了睡眠）。"},
        {"a veto of hibernation", true, desktop, 1, "Windows 没有让电脑休眠（可能是某个驱动程序或程序阻止了休眠）。"},
        {"modern standby hibernating, vetoed", true, modern, 31, "Windows 没有让电脑休眠"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = SuspendFailureText(c.hibernate, c.abilities, c.error);
        EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
        EXPECT_NE(text.find("本程序继续运行，以后的定时照常执行。"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace ts
