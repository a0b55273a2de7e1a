#include "schedule/policy.h"

#include "common/text.h"
#include "schedule/datetime_text.h"

namespace ts {

namespace {

constexpr ScheduleKind kKinds[kScheduleKinds] = {ScheduleKind::Once, ScheduleKind::Daily, ScheduleKind::Weekly,
                                                     ScheduleKind::Monthly, ScheduleKind::Boot};
// The largest minutes-after-start value the templates let an administrator enter (maxValue).
constexpr std::int32_t kMostPolicyBootMinutes = 20000;

// One named value of a policy key: absent, its text, its number, or of another type.
struct PolicyValue {
    enum Kind { kAbsent, kText, kNumber, kOther } kind = kAbsent;
    std::string text;
    std::uint32_t number = 0;
};

PolicyValue Lookup(const PolicyKey& key, const char* name) {
    PolicyValue v;
    if (!name) return v;
    const std::string wanted = name;
    for (const auto& [valueName, text] : key.values) {
        if (SameRegistryName(valueName, wanted)) return PolicyValue{PolicyValue::kText, text, 0};
    }
    for (const auto& [valueName, number] : key.numbers) {
        if (SameRegistryName(valueName, wanted)) return PolicyValue{PolicyValue::kNumber, std::string(), number};
    }
    for (const std::string& valueName : key.otherTypes) {
        if (SameRegistryName(valueName, wanted)) v.kind = PolicyValue::kOther;
    }
    return v;
}

bool Names(const PolicyKey& key, const char* name) { return Lookup(key, name).kind != PolicyValue::kAbsent; }

// The machine's key when it names any value of the kind, else the user's when that does; else none. A key
// that cannot be read may name any kind.
const PolicyKey* PolicySource(const ActionPolicy& policy, const ScheduleValueNames& names) {
    for (const PolicyKey* key : {&policy.machine, &policy.user}) {
        if (key->unreadable || Names(*key, names.state.c_str()) || Names(*key, names.lead) || Names(*key, names.time)) {
            return key;
        }
    }
    return nullptr;
}

bool EmptyOrAbsent(const PolicyValue& v) {
    return v.kind == PolicyValue::kAbsent || (v.kind == PolicyValue::kText && v.text.empty());
}

void ClearKind(ScheduleKind kind, ScheduleSet& set) {
    switch (kind) {
        case ScheduleKind::Once:
            set.OnceDate.clear();
            set.OnceTime.clear();
            set.OncePass.clear();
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

// A Chinese input method types the full-width colon (U+FF1A) in a time: an administrator's 21：30 means
// 21:30. Only the policy's texts: the settings file keeps the reading it always had.
std::string HalfWidthColons(std::string text) {
    static const std::string kFullWidthColon = "\xEF\xBC\x9A";
    for (std::size_t at = text.find(kFullWidthColon); at != std::string::npos; at = text.find(kFullWidthColon, at + 1)) {
        text.replace(at, kFullWidthColon.size(), ":");
    }
    return text;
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
            // An administrator's time is read as written: the first time the clock shows it.
            set.OncePass.clear();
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
            // The templates' range. 0 is the file's way of saying off, not a policy's (Disabled is): a
            // value the editor never writes, shown as invalid so the administrator sees it.
            std::int32_t minutes = 0;
            if (!ParseWholeNumber(lead, minutes) || minutes < 1 || minutes > kMostPolicyBootMinutes) return false;
            set.BootMinutes = minutes;
            return true;
        }
    }
    return false;
}

// 允许取消, the machine's before the user's: a REG_DWORD, 0 forbids and any other number allows, as
// Windows reads a policy switch. Written another way (text, from a `reg add` without /t REG_DWORD), a
// whole number reads the same; anything else forbids: a value an administrator put there and the program
// cannot read must not let a user cancel what it may have been meant to forbid.
bool UserMayCancel(const ActionPolicy& policy) {
    for (const PolicyKey* key : {&policy.machine, &policy.user}) {
        if (key->unreadable) return false;
        const PolicyValue v = Lookup(*key, kAllowCancelValueName);
        switch (v.kind) {
            case PolicyValue::kAbsent: continue;
            case PolicyValue::kNumber: return v.number != 0;
            case PolicyValue::kText: {
                const std::string digits = TrimBlanks(v.text);
                if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
                return digits.find_first_not_of('0') != std::string::npos;
            }
            case PolicyValue::kOther: return false;
        }
    }
    return true;
}

}  // namespace

std::string PolicyKeyPath(PowerAction action) {
    return std::string("Software\\Policies\\TimedShutdown\\") + Info(action).section;
}

ScheduleValueNames PolicyValueNames(PowerAction action, ScheduleKind kind) {
    const ActionInfo& info = Info(action);
    const std::string verb = info.verb;
    constexpr char kState[] = "-策略";
    switch (kind) {
        case ScheduleKind::Once: return {"定时" + verb + kState, info.keyOnceDate, info.keyOnceTime};
        case ScheduleKind::Daily: return {"每天定时" + verb + kState, info.keyDaily, nullptr};
        case ScheduleKind::Weekly: return {"每周定时" + verb + kState, info.keyWeeklyDayName, info.keyWeeklyTime};
        case ScheduleKind::Monthly: return {"每月定时" + verb + kState, info.keyMonthlyDay, info.keyMonthlyTime};
        case ScheduleKind::Boot: return {"每次开机X分钟" + verb + kState, info.keyBootMinutes, nullptr};
    }
    return {std::string(), nullptr, nullptr};
}

bool SameRegistryName(const std::string& a, const std::string& b) { return SameIgnoringCase(a, b); }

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
        // Unknown, as a value that does not read: off, never the user's schedule in its place.
        if (source->unreadable) {
            result.invalid[i] = true;
            continue;
        }
        const PolicyValue state = Lookup(*source, names.state.c_str());
        const PolicyValue lead = Lookup(*source, names.lead);
        const PolicyValue time = Lookup(*source, names.time);
        if (state.kind == PolicyValue::kNumber && state.number == 0) continue;
        if (state.kind == PolicyValue::kText || state.kind == PolicyValue::kOther) {
            result.invalid[i] = true;
            continue;
        }
        if (state.kind == PolicyValue::kAbsent && EmptyOrAbsent(lead) && EmptyOrAbsent(time)) continue;
        // A value that is missing or of another type reads as nothing, which no reader accepts.
        result.invalid[i] = !TakeKind(kind, HalfWidthColons(lead.text), HalfWidthColons(time.text), result.set);
    }
    result.userMayCancel = UserMayCancel(policy);
    if (Info(action).keyMode) {
        for (const PolicyKey* key : {&policy.machine, &policy.user}) {
            const PolicyValue mode = Lookup(*key, kSleepModeValueName);
            if (mode.kind != PolicyValue::kText) continue;
            const std::string text = TrimBlanks(mode.text);
            if (text != kSleepModeSleep && text != kSleepModeHibernate) continue;
            result.set.Hibernate = ReadsHibernate(text);
            result.modeByPolicy = true;
            break;
        }
    }
    return result;
}

}  // namespace ts
