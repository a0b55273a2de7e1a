/*
 * Decides whether hibernation can be asked for and words the Chinese messages for a request that
 * was not made. Both hibernation texts begin with the same availability test, so the dialog's
 * reason and the failure message agree on when it is refused. Nothing is stored between calls:
 * each answer follows from the arguments alone.
 */
#include "power/suspend.h"

namespace ts {

namespace {

constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kNotSupported = 50;
constexpr std::uint32_t kPrivilegeNotHeld = 1314;
constexpr char kGoesOn[] = "本程序继续运行，以后的定时照常执行。";

}  // namespace

std::string NoShutdownPrivilegeText(const std::string& verb) {
    return "这个账户没有关机权限，所以没有" + verb + "。请用有权关机的账户登录，或者请管理员在组策略的“关闭系统”中允许这个账户。" +
           kGoesOn;
}

// A reduced file outweighs s4 and hiberFile both being true; while known is false the other flags
// are not read.
bool HibernationAvailable(const SleepAbilities& a) { return !a.known || (a.s4 && a.hiberFile && !a.reducedHiberFile); }

std::string HibernationUnavailableText(const SleepAbilities& a) {
    if (HibernationAvailable(a)) return std::string();
    if (!a.s4) return "这台电脑不支持休眠";
    if (a.hiberFile && a.reducedHiberFile) return "这台电脑的休眠文件只够“快速启动”用";
    return "这台电脑关闭了休眠";
}

std::string SuspendFailureText(bool hibernate, const SleepAbilities& a, std::uint32_t lastError) {
    const std::string verb = hibernate ? "休眠" : "睡眠";
    if (hibernate && !HibernationAvailable(a)) {
        if (!a.s4) return "这台电脑不支持休眠，所以没有休眠。请在“定时睡眠”的设置中改为睡眠。" + std::string(kGoesOn);
        if (a.hiberFile && a.reducedHiberFile) {
            return "这台电脑的休眠文件只够“快速启动”用，所以没有休眠。要使用休眠，请以管理员身份打开命令提示符，运行 "
                   "powercfg /hibernate /type full；或者在“定时睡眠”的设置中改为睡眠。" + std::string(kGoesOn);
        }
        return "这台电脑关闭了休眠，所以没有休眠。要使用休眠，请以管理员身份打开命令提示符，运行 powercfg /hibernate on；"
               "或者在“定时睡眠”的设置中改为睡眠。" + std::string(kGoesOn);
    }
    // Tested before the sleep states, so error 5 on a machine without S3 blames the account, not
    // the hardware. A refused hibernation has already returned above.
    if (lastError == kPrivilegeNotHeld || lastError == kAccessDenied) return NoShutdownPrivilegeText(verb);
    // A machine in modern standby has no sleep a program can ask for: only its power button or the
    // Start menu puts it in standby.
    if (!hibernate && a.known && !a.s3) {
        if (a.modernStandby) {
            return "这台电脑使用“现代待机”，Windows 不允许程序让它睡眠，所以没有睡眠。可以在“定时睡眠”的设置中改为休眠，"
                   "或者改用定时关机。" + std::string(kGoesOn);
        }
        return "这台电脑不支持睡眠，所以没有睡眠。可以在“定时睡眠”的设置中改为休眠，或者改用定时关机。" + std::string(kGoesOn);
    }
    // For sleep, this is reached only with S3 reported or the abilities unknown.
    if (lastError == kNotSupported) {
        return "这台电脑不支持" + verb + "，所以没有" + verb + "。" + kGoesOn;
    }
    return "Windows 没有让电脑" + verb + "（可能是某个驱动程序或程序阻止了" + verb + "）。" + kGoesOn + "需要时请手动" + verb + "。";
}

}  // namespace ts
