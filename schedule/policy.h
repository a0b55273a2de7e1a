// Schedules set by Group Policy, merged with the user's own from the settings file. Pure: no <windows.h>.
//
// Each action has a policy key, Software\Policies\TimedShutdown\<section>, under the machine's and the
// user's hive. Each kind of schedule has a REG_DWORD state value of its own ("每天定时关机-策略": 1 on,
// 0 forced off, absent not configured) and REG_SZ values named as the settings keys of that section,
// in the file's text formats; 允许取消 is a REG_DWORD. A value under the machine's key wins over the
// user's. Names are matched as Windows matches registry names, whatever the letters' case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "schedule/listlines.h"
#include "schedule/schedule.h"

namespace ts {


// REG_DWORD in each action's policy key: whether a user may cancel or put off a request that a policy
// schedule makes. 0 forbids; any other number allows, as Windows reads a policy switch.
inline constexpr char kAllowCancelValueName[] = "允许取消";

// REG_SZ in the sleep key: 睡眠 or 休眠 for every schedule of that action, the user's choice overruled.
inline constexpr char kSleepModeValueName[] = "睡眠方式";

// The action's policy key below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
std::string PolicyKeyPath(PowerAction action);

// One action's policy key as read from the registry, names as stored.
struct PolicyKey {
    bool present = false;                           // the key exists
    // The key exists but could not be read (its access list, the registry refusing): what an
    // administrator put there is unknown, so it is read as no value would read.
    bool unreadable = false;
    // By name as listed (a key holds each name once); lists, not trees: Lookup compares names as the
    // registry does anyway, and a tree costs the release program code it does not need.
    std::vector<std::pair<std::string, std::string>> values;     // REG_SZ values, UTF-8; empty allowed
    std::vector<std::pair<std::string, std::uint32_t>> numbers;  // REG_DWORD values
    std::vector<std::string> otherTypes;                         // names of values of any other type
};
struct ActionPolicy {
    PolicyKey machine;
    PolicyKey user;
};

// What fires for one action: the file's schedules with the policy's in their place.
struct EffectiveSchedules {
    ScheduleSet set;                        // what the tick tests and the lists show
    bool byPolicy[kScheduleKinds] = {}; // per ScheduleKind: taken from a policy
    bool invalid[kScheduleKinds] = {};  // a policy value that does not read: that schedule is off
    bool userMayCancel = true;              // 允许取消 for requests a policy schedule makes
    bool modeByPolicy = false;              // sleep: 睡眠方式 set by a policy, in set.Hibernate
};

// The values one kind of schedule is read from: its policy's state, the settings key that switches it on
// (date, time, weekday, day or minutes) and, for a pair, the time that goes with it. The merge reads
// exactly these names, so they are what a policy has to write.
struct ScheduleValueNames {
    std::string state;  // REG_DWORD: 1 Enabled, 0 Disabled
    const char* lead;
    const char* time;  // nullptr for a schedule of one value
};
ScheduleValueNames PolicyValueNames(PowerAction action, ScheduleKind kind);

// Whether two registry value names are one name to Windows: letters match whatever their case.
bool SameRegistryName(const std::string& a, const std::string& b);

// A kind of schedule is the policy's as soon as the machine's or else the user's key names any of its
// values; it is then taken whole from that key. Its state decides first: 0 forces the schedule off,
// whatever the other values say (the Group Policy editor leaves them deleted, empty or stale, in an
// order no one promises); 1 takes the values. Without a state (the first template's layout) values
// that are all empty force the schedule off. Taken values must read as the tick reads the file (a date
// that exists, a time of the day, one of the seven weekday names, a day of 1 to 31, a whole number of
// minutes, 0 meaning off): anything else, a missing half of a pair, a state or a value of another type
// included, switches the schedule off and marks it invalid. Kinds no policy names keep the file's values.
// A sleep's 睡眠方式, the machine's before the user's, overrules the file's where it reads 睡眠 or 休眠;
// any other value leaves the user's choice (both choices power the computer down, neither is safer).
EffectiveSchedules MergePolicy(PowerAction action, const ActionPolicy& policy, const KeyReader& file);

}  // namespace ts
