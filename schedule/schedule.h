// The schedule sets of the three power actions and what each selects. Pure logic: no <windows.h>.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ts {

// Sleep covers hibernation too: which of the two is one setting of its section.
enum class PowerAction { Shutdown, Restart, Sleep };
constexpr int kPowerActions = 3;
// Every action, in the order requests due in one moment are made: a shutdown or restart ends the
// session, so whatever comes after it in that minute is never made; a sleep does not.
constexpr PowerAction kPowerActionsInOrder[kPowerActions] = {PowerAction::Shutdown, PowerAction::Restart,
                                                             PowerAction::Sleep};

// The five kinds of schedule of each action, in the order the tick tests them and the lists show them.
enum class ScheduleKind { Once, Daily, Weekly, Monthly, Boot };
constexpr int kScheduleKinds = 5;

// Everything that differs between the actions, in one place. All texts UTF-8.
struct ActionInfo {
    PowerAction action;
    const char* section;      // settings file section
    const char* verb;         // 关机 / 重启, the word in list suffixes and captions
    const char* dialogTitle;  // settings dialog caption
    // Settings keys, in the order the dialog writes them.
    const char* keyOnceDate;
    const char* keyOnceTime;
    const char* keyDaily;
    const char* keyWeeklyDayName;
    const char* keyWeeklyTime;
    const char* keyMonthlyDay;
    const char* keyMonthlyTime;
    const char* keyBootMinutes;
    // Check box captions of the dialog, one-off to minutes-after-start.
    const char* checkCaptions[5];
    std::uint32_t shutDownMode;  // ExitWindowsEx flags: 8 power off, 2 reboot; 0 for a sleep
    // Beside the one-off's date and time, where a one-off set "N minutes from now" falls in a local
    // minute that comes twice: which of the two (see schedule/zone.h). Older copies ignore it.
    const char* keyOncePass;
    // Sleep only (nullptr for the others): 睡眠 or 休眠, for every schedule of the section.
    const char* keyMode;
};

// The values of the sleep section's mode key.
inline constexpr char kSleepModeSleep[] = "睡眠";
inline constexpr char kSleepModeHibernate[] = "休眠";
// Whether a mode key's text asks for hibernation; anything else (missing, foreign) is a plain sleep,
// the lighter of the two: the user's work stays in memory and the computer wakes as it went.
bool ReadsHibernate(const std::string& text);

const ActionInfo& Info(PowerAction action);
// The word an action's requests are named by: 关机, 重启, 睡眠, or 休眠 for a sleep set to hibernate.
const char* Verb(PowerAction action, bool hibernate);

struct ScheduleSet {
    std::string OnceDate;
    std::string OnceTime;
    std::string OncePass;  // read only with a one-off date
    std::string DailyTime;
    std::string WeeklyDayName;
    std::int32_t WeeklyDay = 0;  // 1..7, Sunday = 1; 0 when the name is not recognised
    std::string WeeklyTime;
    std::int32_t MonthlyDay = 0;
    std::string MonthlyTime;
    std::int32_t BootMinutes = 0;
    bool Hibernate = false;  // sleep only: its requests hibernate

    bool operator==(const ScheduleSet& o) const;
};

// Reads one key of the action's section; returns "" for anything missing.
using KeyReader = std::function<std::string(const std::string& section, const std::string& key)>;

// Fills one set from the settings keys, reading each key once and in the fixed order.
ScheduleSet LoadScheduleSet(PowerAction action, const KeyReader& read);

// ShiJian's work: both sets back to the start-up state, then the shutdown set and the restart set
// loaded from their own sections, in that order.
void LoadBothSets(const KeyReader& read, ScheduleSet& shutdown, ScheduleSet& restart);

// Weekday number from the first two characters of a stored name; 0 if not one of the seven.
std::int32_t WeekdayFromName(const std::string& name);

// Decimal text (blanks around allowed) rounded half to even into a 32-bit signed value.
// False, leaving `out` alone, for text that is not a number or lies outside the range.
bool ParseWholeNumber(const std::string& text, std::int32_t& out);

}  // namespace ts
