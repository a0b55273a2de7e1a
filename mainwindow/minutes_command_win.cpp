#include "mainwindow/minutes_command_win.h"

#include <windows.h>

#include <string>

#include "common/handles_win.h"
#include "common/module_path_win.h"
#include "common/wide_win.h"
#include "dialogs/saving.h"
#include "mainwindow/running_copy_win.h"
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

bool OnceSetByPolicy(PowerAction action, const std::string& path) {
    const SettingsSnapshot file(path);
    KeyReader read = [&file](const std::string& section, const std::string& key) { return file.Get(section, key); };
    return MergePolicy(action, ReadActionPolicy(action), read).byPolicy[static_cast<int>(ScheduleKind::Once)];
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
    if (OnceSetByPolicy(command.action, path)) {
        return Refuse(std::string("“") + info.checkCaptions[0] + "”由管理员设置，不能更改。");
    }
    const OnceValues values = OnceValuesAt(LocalMinuteFromNow(command.minutes));
    std::string reason;
    // The one-off's two keys only, through the save that replaces the file whole or not at all.
    if (!WriteIniSection(path, info.section, {{info.keyOnceDate, values.date}, {info.keyOnceTime, values.time}},
                         &reason)) {
        return Refuse(SaveFailureText(path, reason));
    }
    if (ReloadRunningCopy() || StartHiddenCopy()) return 0;
    return Refuse("已保存到设置文件，但无法启动本程序，所以到时不会" + std::string(info.verb) + "。\n\n请启动 " +
                  ExecutableFileName() + "。");
}

}  // namespace ts
