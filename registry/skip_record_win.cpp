#include "registry/skip_record_win.h"

#include <string>

#include "registry/reg_win.h"

namespace ts {

namespace {

std::string MinutesValueName(PowerAction action) { return std::string(Info(action).section) + "-取消的分钟"; }
std::string BootValueName(PowerAction action) { return std::string(Info(action).section) + "-取消的开机定时"; }

void Store(const std::string& valueName, const std::string& text) {
    if (text.empty()) {
        DeleteRegValue(kSkipRecordRootKey, kSkipRecordSubkey, valueName);
    } else {
        WriteVolatileRegValue(kSkipRecordRootKey, kSkipRecordSubkey, valueName, text, REG_SZ);
    }
}

std::string Load(const std::string& valueName) {
    DWORD type = REG_NONE;
    std::string text = ReadRegValue(kSkipRecordRootKey, kSkipRecordSubkey, valueName, type);
    return type == REG_SZ ? text : std::string();
}

}  // namespace

void RememberSkips(const Scheduler& scheduler, PowerAction action) {
    Store(MinutesValueName(action), SkippedMinutesText(scheduler.SkippedMinutes(action)));
    const std::optional<BootSkip>& boot = scheduler.SkippedBoot(action);
    Store(BootValueName(action), boot ? BootSkipText(*boot) : std::string());
}

void RestoreRememberedSkips(Scheduler& scheduler) {
    for (PowerAction action : {PowerAction::Shutdown, PowerAction::Restart}) {
        scheduler.RestoreSkips(action, ParseSkippedMinutes(Load(MinutesValueName(action))),
                               ParseBootSkip(Load(BootValueName(action))));
    }
}

}  // namespace ts
