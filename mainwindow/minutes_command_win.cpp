#include "mainwindow/minutes_command_win.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "common/handles_win.h"
#include "common/module_path_win.h"
#include "common/wide_win.h"
#include "dialogs/saving.h"
#include "mainwindow/running_copy_win.h"
#include "power/shutdown_win.h"
#include "registry/policy_win.h"
#include "schedule/minutes_from_now.h"
#include "schedule/minutes_from_now_win.h"
#include "schedule/notice.h"
#include "store/settings_file.h"

namespace ts {

namespace {

int Refuse(const std::string& text) {
    MessageBoxW(nullptr, Widen(text).c_str(), Widen(kProductName).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return 1;
}

EffectiveSchedules Effective(PowerAction action, const std::string& path) {
    const SettingsSnapshot file(path);
    KeyReader read = [&file](const std::string& section, const std::string& key) { return file.Get(section, key); };
    return MergePolicy(action, ReadActionPolicy(action), read);
}

// With no copy running nothing would come of the one-off: a copy starts as at logon, with just its icon.
bool StartHiddenCopy() {
    std::wstring commandLine = L"\"" + Widen(ExecutablePath()) + L"\" /s";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    UniqueKernelHandle ownProcess(process.hProcess);
    UniqueKernelHandle ownThread(process.hThread);
    return true;
}

}  // namespace

int RunMinutesCommand(const MinutesCommand& command) {
    if (command.kind != MinutesCommand::Kind::Set) return Refuse(command.problem + "\n\n" + kMinutesCommandUsage);
    const ActionInfo& info = Info(command.action);
    const std::string path = SettingsFilePath(ExecutableDirectory());
    const EffectiveSchedules effective = Effective(command.action, path);
    if (effective.byPolicy[static_cast<int>(ScheduleKind::Once)]) {
        return Refuse(std::string("“") + info.checkCaptions[0] + "”由管理员设置，不能更改。");
    }
    const bool sleep = info.keyMode != nullptr;
    if (sleep && effective.modeByPolicy && effective.set.Hibernate != command.hibernate) {
        return Refuse(std::string("管理员设置了定时睡眠一律") + Verb(command.action, effective.set.Hibernate) +
                      "，所以没有设定" + Verb(command.action, command.hibernate) + "。");
    }
    // Known off, hibernation would not come at the time: said now, and nothing set.
    if (sleep && command.hibernate) {
        const SleepAbilities abilities = ReadSleepAbilities();
        if (!HibernationAvailable(abilities)) {
            return Refuse(HibernationUnavailableText(abilities) + "，所以没有设定休眠。要使用休眠，请以管理员身份打开命令提示符，"
                          "运行 powercfg /hibernate on；或者用 /睡眠 分钟数。");
        }
    }
    // The running copy reads its own folder's file: one written here would set nothing there, though the
    // command said it had. Refused, with that folder named, so the user runs the command from there.
    const std::optional<std::string> running = RunningCopyFolder();
    if (running && running->empty()) {
        return Refuse("本程序已经在运行，但无法确定它在哪个文件夹，所以没有设定。\n\n请退出正在运行的程序后再试一次。");
    }
    if (running && !SameFolder(*running, ExecutableDirectory())) {
        return Refuse("本程序已经从另一个文件夹运行：\n" + *running + "\n\n它使用那里的 timer.ini，所以这里没有设定。请运行那个文件夹里的 " +
                      ExecutableFileName() + "，或者先退出正在运行的程序。");
    }
    const MinuteFromNow fromNow = LocalMinuteFromNow(command.minutes);
    const OnceValues values = OnceValuesAt(fromNow.at);
    // The one-off's two keys, and beside them which pass it means where its minute comes twice (a stale
    // pass of an earlier one-off is emptied), through the save that replaces the file whole or not at all.
    std::vector<std::pair<std::string, std::string>> keys = {{info.keyOnceDate, values.date},
                                                             {info.keyOnceTime, values.time}};
    const std::string pass = PassText(MinuteIndex(fromNow.at), fromNow.pass);
    if (!pass.empty() || !GetIniString(path, info.section, info.keyOncePass).empty()) {
        keys.emplace_back(info.keyOncePass, pass);
    }
    // One mode for every sleep schedule: the one the command names.
    if (sleep) keys.emplace_back(info.keyMode, command.hibernate ? kSleepModeHibernate : kSleepModeSleep);
    std::string reason;
    if (!WriteIniSection(path, info.section, keys, &reason)) {
        return Refuse(SaveFailureText(path, reason));
    }
    if (ReloadRunningCopy() || StartHiddenCopy()) return 0;
    return Refuse("已保存到设置文件，但无法启动本程序，所以到时不会" + std::string(Verb(command.action, command.hibernate)) + "。\n\n请启动 " +
                  ExecutableFileName() + "。");
}

}  // namespace ts
