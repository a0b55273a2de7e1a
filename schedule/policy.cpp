#include "schedule/policy.h"

#include "schedule/datetime_text.h"

namespace ts {

namespace {

constexpr ScheduleKind kKinds[kScheduleKinds] = {ScheduleKind::Once, ScheduleKind::Daily, ScheduleKind::Weekly,
                                                     ScheduleKind::Monthly, ScheduleKind::Boot};

bool Names(const PolicyKey& key, const char* name) {
    return name && (key.values.count(name) != 0 || key.otherTypes.count(name) != 0);
}

// The machine's key when it names any value of the kind, else the user's when that does; else none.
const PolicyKey* PolicySource(const ActionPolicy& policy, const ScheduleValueNames& names) {
    for (const PolicyKey* key : {&policy.machine, &policy.user}) {
        if (Names(*key, names.lead) || Names(*key, names.time)) return key;
    }
    return nullptr;
}

// One named value of a policy key: absent, unreadable (another type), or its text.
struct PolicyText {
    bool absent = true;
    bool readable = false;
    std::string text;
};

PolicyText Lookup(const PolicyKey& key, const char* name) {
    PolicyText v;
    if (!name) return v;
    auto it = key.values.find(name);
    if (it != key.values.end()) {
        v.absent = false;
        v.readable = true;
        v.text = it->second;
    } else if (key.otherTypes.count(name) != 0) {
        v.absent = false;
    }
    return v;
}

void ClearKind(ScheduleKind kind, ScheduleSet& set) {
    switch (kind) {
        case ScheduleKind::Once:
            set.OnceDate.clear();
            set.OnceTime.clear();
            break;
        case ScheduleKind::Daily: set.DailyTime.clear(); break;
        case ScheduleKind::Weekly:
            set.WeeklyDayName.clear();
            set.WeeklyDay = 0;
            set.WeeklyTime.clear();
            break;
        case ScheduleKind::Monthly:
            set.MonthlyDay = 0;
            set.MonthlyTime.clear();
            break;
        case ScheduleKind::Boot: set.BootMinutes = 0; break;
    }
}

bool IsTime(const std::string& text) {
    TimeOfDay t;
    return ReadTime(text, t);
}

// Puts the policy's texts of one kind into `set` when they read as the tick reads them; false otherwise,
// leaving that kind off.
bool TakeKind(ScheduleKind kind, const std::string& lead, const std::string& time, ScheduleSet& set) {
    switch (kind) {
        case ScheduleKind::Once: {
            CalendarDate d;
            if (!ReadDate(lead, d) || !IsTime(time)) return false;
            set.OnceDate = lead;
            set.OnceTime = time;
            return true;
        }
        case ScheduleKind::Daily:
            if (!IsTime(lead)) return false;
            set.DailyTime = lead;
            return true;
        case ScheduleKind::Weekly: {
            const std::int32_t day = WeekdayFromName(lead);
            if (day == 0 || !IsTime(time)) return false;
            set.WeeklyDayName = lead;
            set.WeeklyDay = day;
            set.WeeklyTime = time;
            return true;
        }
        case ScheduleKind::Monthly: {
            std::int32_t day = 0;
            if (!ParseWholeNumber(lead, day) || day < 1 || day > 31 || !IsTime(time)) return false;
            set.MonthlyDay = day;
            set.MonthlyTime = time;
            return true;
        }
        case ScheduleKind::Boot: {
            // 0 is the file's own way of saying off.
            std::int32_t minutes = 0;
            if (!ParseWholeNumber(lead, minutes) || minutes < 0) return false;
            set.BootMinutes = minutes;
            return true;
        }
    }
    return false;
}

bool UserMayCancel(const ActionPolicy& policy) {
    const std::optional<std::uint32_t>& value =
        policy.machine.allowCancel ? policy.machine.allowCancel : policy.user.allowCancel;
    return !value || *value != 0;
}

}  // namespace

std::string PolicyKeyPath(PowerAction action) {
    return std::string("Software\\Policies\\TimedShutdown\\") + Info(action).section;
}

ScheduleValueNames PolicyValueNames(PowerAction action, ScheduleKind kind) {
    const ActionInfo& info = Info(action);
    switch (kind) {
        case ScheduleKind::Once: return {info.keyOnceDate, info.keyOnceTime};
        case ScheduleKind::Daily: return {info.keyDaily, nullptr};
        case ScheduleKind::Weekly: return {info.keyWeeklyDayName, info.keyWeeklyTime};
        case ScheduleKind::Monthly: return {info.keyMonthlyDay, info.keyMonthlyTime};
        case ScheduleKind::Boot: return {info.keyBootMinutes, nullptr};
    }
    return {nullptr, nullptr};
}

EffectiveSchedules MergePolicy(PowerAction action, const ActionPolicy& policy, const KeyReader& file) {
    EffectiveSchedules result;
    result.set = LoadScheduleSet(action, file);
    for (int i = 0; i < kScheduleKinds; ++i) {
        const ScheduleKind kind = kKinds[i];
        const ScheduleValueNames names = PolicyValueNames(action, kind);
        const PolicyKey* source = PolicySource(policy, names);
        if (!source) continue;

        result.byPolicy[i] = true;
        ClearKind(kind, result.set);
        const PolicyText lead = Lookup(*source, names.lead);
        const PolicyText time = Lookup(*source, names.time);
        const bool forcedOff = (lead.absent || (lead.readable && lead.text.empty())) &&
                               (time.absent || (time.readable && time.text.empty()));
        if (forcedOff) continue;
        // A half of a pair that is missing or of another type reads as nothing, which no reader accepts.
        result.invalid[i] = !TakeKind(kind, lead.text, time.text, result.set);
    }
    result.userMayCancel = UserMayCancel(policy);
    return result;
}

}  // namespace ts
