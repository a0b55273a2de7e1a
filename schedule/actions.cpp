#include "schedule/schedule.h"

namespace ts {

namespace {
const ActionInfo kShutdown = {
    PowerAction::Shutdown, "关机", "关机", "定时关机 - 设置",
    "定时关机日期", "定时关机时间", "每天定时关机", "每周定时关机周几", "每周定时关机时间",
    "每月定时关机日期", "每月定时关机时间", "每次开机X分钟关机",
    {"设定关机时间", "每天定时关机", "每周定时关机", "每月定时关机", "每次开机运行多久自动关机"},
    8, "定时关机夏令时", nullptr};
const ActionInfo kRestart = {
    PowerAction::Restart, "重启", "重启", "定时重启 - 设置",
    "定时重启日期", "定时重启时间", "每天定时重启", "每周定时重启周几", "每周定时重启时间",
    "每月定时重启日期", "每月定时重启时间", "每次开机X分钟重启",
    {"设定重启时间", "每天定时重启", "每周定时重启", "每月定时重启", "每次开机运行多久自动重启"},
    2, "定时重启夏令时", nullptr};
const ActionInfo kSleep = {
    PowerAction::Sleep, "睡眠", "睡眠", "定时睡眠 - 设置",
    "定时睡眠日期", "定时睡眠时间", "每天定时睡眠", "每周定时睡眠周几", "每周定时睡眠时间",
    "每月定时睡眠日期", "每月定时睡眠时间", "每次开机X分钟睡眠",
    {"设定睡眠时间", "每天定时睡眠", "每周定时睡眠", "每月定时睡眠", "每次开机运行多久自动睡眠"},
    0, "定时睡眠夏令时", "睡眠方式"};
}  // namespace

const ActionInfo& Info(PowerAction action) {
    switch (action) {
    case PowerAction::Shutdown: return kShutdown;
    case PowerAction::Restart: return kRestart;
    case PowerAction::Sleep: return kSleep;
    }
    return kShutdown;
}

const char* Verb(PowerAction action, bool hibernate) {
    return action == PowerAction::Sleep && hibernate ? kSleepModeHibernate : Info(action).verb;
}

bool ReadsHibernate(const std::string& text) { return text == kSleepModeHibernate; }

}  // namespace ts
