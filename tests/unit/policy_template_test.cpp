// The shipped Group Policy template (policies/TimedShutdown.admx) against what the program reads: the names
// come from the merge's own table, so the template and the program cannot drift apart unnoticed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "schedule/policy.h"

namespace ts {
namespace {

struct Tag {
    std::string name;
    std::map<std::string, std::string> attrs;
    bool closing = false;
    bool selfClosing = false;
    std::string text;  // the characters after the tag, up to the next tag
};

// The tags of a plain XML file in order; the declaration and comments are skipped. The template uses
// no CDATA, and no entity in an attribute or a value that matters here.
std::vector<Tag> ReadTags(const std::string& xml) {
    std::vector<Tag> tags;
    std::size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        if (xml.compare(pos, 4, "<!--") == 0) {
            pos = xml.find("-->", pos);
            if (pos == std::string::npos) break;
            continue;
        }
        const std::size_t end = xml.find('>', pos);
        if (end == std::string::npos) break;
        std::string inner = xml.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (inner.empty() || inner[0] == '?') continue;
        Tag tag;
        if (inner[0] == '/') {
            tag.closing = true;
            inner.erase(0, 1);
        }
        if (!inner.empty() && inner.back() == '/') {
            tag.selfClosing = true;
            inner.pop_back();
        }
        std::size_t i = inner.find_first_of(" \t\r\n");
        tag.name = inner.substr(0, i);
        while (i != std::string::npos && (i = inner.find_first_not_of(" \t\r\n", i)) != std::string::npos) {
            const std::size_t eq = inner.find('=', i);
            const std::size_t open = inner.find('"', eq);
            const std::size_t close = inner.find('"', open + 1);
            if (eq == std::string::npos || open == std::string::npos || close == std::string::npos) break;
            tag.attrs[inner.substr(i, eq - i)] = inner.substr(open + 1, close - open - 1);
            i = close + 1;
        }
        tag.text = xml.substr(pos, xml.find('<', pos) - pos);
        tags.push_back(tag);
    }
    return tags;
}

// A registry value a policy writes, and in which of its states.
struct Write {
    std::string policy;
    std::string key;
    std::string valueName;
    std::string state;  // "enabled" or "disabled"
    std::string as;     // "text", "empty" (an empty REG_SZ), "dword" or "delete"
    std::string number = {};  // the number a "dword" write stores, where the template fixes it
};

struct Template {
    std::vector<Write> writes;
    std::map<std::string, std::vector<std::string>> choices;  // fixed values an administrator picks, by value name
};

// What each policy writes: its elements, its enabled and disabled lists and values.
Template Understand(const std::vector<Tag>& tags) {
    Template t;
    std::string policy, policyKey, policyValue, list, itemKey, itemValue, enumValue, state;
    for (const Tag& tag : tags) {
        auto attr = [&tag](const char* name) {
            auto it = tag.attrs.find(name);
            return it == tag.attrs.end() ? std::string() : it->second;
        };
        auto keyOr = [&](const std::string& fallback) { return attr("key").empty() ? fallback : attr("key"); };
        if (tag.closing) {
            if (tag.name == "policy") policy.clear();
            if (tag.name == "enabledList" || tag.name == "disabledList") list.clear();
            if (tag.name == "enabledValue" || tag.name == "disabledValue") state.clear();
            if (tag.name == "enum") enumValue.clear();
            if (tag.name == "item") itemValue.clear();
            continue;
        }
        if (tag.name == "policy") {
            policy = attr("name");
            policyKey = attr("key");
            policyValue = attr("valueName");
        } else if (tag.name == "enabledList" || tag.name == "disabledList") {
            list = tag.name == "enabledList" ? "enabled" : "disabled";
        } else if (tag.name == "enabledValue" || tag.name == "disabledValue") {
            state = tag.name == "enabledValue" ? "enabled" : "disabled";
        } else if (tag.name == "item" && !list.empty()) {
            itemKey = keyOr(policyKey);
            itemValue = attr("valueName");
        } else if (tag.name == "text") {
            t.writes.push_back({policy, keyOr(policyKey), attr("valueName"), "enabled", "text"});
        } else if (tag.name == "decimal" && tag.attrs.count("id")) {
            const bool text = attr("storeAsText") == "true";
            t.writes.push_back({policy, keyOr(policyKey), attr("valueName"), "enabled", text ? "text" : "dword"});
            if (text) t.choices[attr("valueName")] = {attr("minValue"), attr("maxValue")};
        } else if (tag.name == "enum") {
            enumValue = attr("valueName");
            t.writes.push_back({policy, keyOr(policyKey), enumValue, "enabled", "text"});
        } else if (tag.name == "string" || tag.name == "decimal" || tag.name == "delete") {
            // A value of an enum item, of a list item, or of the policy's own value.
            const std::string as = tag.name == "decimal" ? "dword"
                                   : tag.name == "delete" ? "delete"
                                   : tag.selfClosing || tag.text.empty() ? "empty" : "text";
            if (!enumValue.empty()) {
                if (as != "text") t.writes.push_back({policy, policyKey, enumValue, "enabled", as});
                t.choices[enumValue].push_back(tag.text);
            } else if (!list.empty() && !itemValue.empty()) {
                t.writes.push_back({policy, itemKey, itemValue, list, as});
            } else if (!state.empty()) {
                t.writes.push_back({policy, policyKey, policyValue, state, as, attr("value")});
            }
        }
    }
    return t;
}

const Template& Admx() {
    static const Template t = [] {
        std::ifstream in(std::string(TS_SOURCE_DIR) + "/policies/TimedShutdown.admx", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return Understand(ReadTags(text.str()));
    }();
    return t;
}

// What the program reads, by key: the merge's schedule names, 允许取消 and the sleep's 睡眠方式.
std::set<std::pair<std::string, std::string>> ProgramReads() {
    std::set<std::pair<std::string, std::string>> reads;
    for (PowerAction action : kPowerActionsInOrder) {
        for (int i = 0; i < kScheduleKinds; ++i) {
            const ScheduleValueNames names = PolicyValueNames(action, static_cast<ScheduleKind>(i));
            reads.insert({PolicyKeyPath(action), names.state});
            reads.insert({PolicyKeyPath(action), names.lead});
            if (names.time) reads.insert({PolicyKeyPath(action), names.time});
        }
        reads.insert({PolicyKeyPath(action), kAllowCancelValueName});
        if (Info(action).keyMode) reads.insert({PolicyKeyPath(action), kSleepModeValueName});
    }
    return reads;
}

TEST(PolicyTemplate, WritesExactlyWhatTheProgramReads) {
    ASSERT_FALSE(Admx().writes.empty()) << "policies/TimedShutdown.admx is missing or holds no policy";
    std::set<std::pair<std::string, std::string>> written;
    for (const Write& w : Admx().writes) written.insert({w.key, w.valueName});
    EXPECT_EQ(written, ProgramReads());
}

bool IsStateValue(const std::string& name) {
    for (PowerAction action : kPowerActionsInOrder) {
        for (int i = 0; i < kScheduleKinds; ++i) {
            if (PolicyValueNames(action, static_cast<ScheduleKind>(i)).state == name) return true;
        }
    }
    return false;
}

TEST(PolicyTemplate, SchedulesAsTextAndStatesAsDword) {
    for (const Write& w : Admx().writes) {
        SCOPED_TRACE(w.policy + ": " + w.valueName + " when " + w.state);
        if (w.valueName == kAllowCancelValueName || IsStateValue(w.valueName)) {
            EXPECT_EQ(w.as, "dword");
        } else {
            EXPECT_EQ(w.as, w.state == "enabled" ? "text" : "empty");
        }
    }
}

// Each schedule's policy has a state of its own that no element writes: Enabled writes it 1 with both
// values of a pair, Disabled writes it 0, which forces the schedule off whatever the values hold (the
// editor deletes them too, in an order no one promises). Disabled still writes the values empty, which
// is all the first revision's readers know.
TEST(PolicyTemplate, OnePolicyPerScheduleThatDisabledForcesOff) {
    for (PowerAction action : kPowerActionsInOrder) {
        for (int i = 0; i < kScheduleKinds; ++i) {
            const ScheduleValueNames names = PolicyValueNames(action, static_cast<ScheduleKind>(i));
            SCOPED_TRACE(names.lead);
            std::set<std::string> policies;
            for (const Write& w : Admx().writes) {
                if (w.key == PolicyKeyPath(action) && w.valueName == names.lead) policies.insert(w.policy);
            }
            ASSERT_EQ(policies.size(), 1u);
            const std::string policy = *policies.begin();
            std::set<std::string> enabled, disabledEmpty, states;
            for (const Write& w : Admx().writes) {
                if (w.policy != policy) continue;
                if (w.valueName == names.state) {
                    states.insert(w.state + "=" + w.number);
                    continue;
                }
                if (w.state == "enabled") enabled.insert(w.valueName);
                if (w.state == "disabled" && w.as == "empty") disabledEmpty.insert(w.valueName);
            }
            std::set<std::string> pair = {names.lead};
            if (names.time) pair.insert(names.time);
            EXPECT_EQ(enabled, pair);
            EXPECT_EQ(disabledEmpty, pair);
            EXPECT_EQ(states, (std::set<std::string>{"enabled=1", "disabled=0"}));
        }
    }
}

// Whatever an administrator can pick in a drop-down list or a number box reads as a valid schedule.
TEST(PolicyTemplate, EveryChoiceReadsAsAValidSchedule) {
    std::set<std::string> weekdays;
    for (PowerAction action : kPowerActionsInOrder) {
        for (int i = 0; i < kScheduleKinds; ++i) {
            const ScheduleValueNames names = PolicyValueNames(action, static_cast<ScheduleKind>(i));
            auto it = Admx().choices.find(names.lead);
            if (it == Admx().choices.end()) continue;
            for (const std::string& choice : it->second) {
                SCOPED_TRACE(std::string(names.lead) + "=" + choice);
                ActionPolicy policy;
                policy.machine.values.emplace_back(names.lead, choice);
                if (names.time) policy.machine.values.emplace_back(names.time, "12:00");
                const EffectiveSchedules merged = MergePolicy(action, policy, [](const std::string&, const std::string&) {
                    return std::string();
                });
                EXPECT_TRUE(merged.byPolicy[i]);
                EXPECT_FALSE(merged.invalid[i]);
                if (static_cast<ScheduleKind>(i) == ScheduleKind::Weekly) weekdays.insert(choice);
            }
        }
    }
    EXPECT_EQ(weekdays.size(), 7u) << "the drop-down list offers each of the seven days once";
}

// The sleep's mode is one drop-down list of exactly the two words the merge takes, each overruling the
// user's choice the way it says; a third item, or one the merge ignores, would leave the user's choice.
TEST(PolicyTemplate, SleepModeOffersSleepAndHibernate) {
    auto it = Admx().choices.find(kSleepModeValueName);
    ASSERT_NE(it, Admx().choices.end()) << "no drop-down list writes " << kSleepModeValueName;
    EXPECT_EQ(it->second, (std::vector<std::string>{kSleepModeSleep, kSleepModeHibernate}));
    for (const std::string& choice : it->second) {
        SCOPED_TRACE(choice);
        const bool hibernate = choice == kSleepModeHibernate;
        ActionPolicy policy;
        policy.machine.values.emplace_back(kSleepModeValueName, choice);
        const std::string usersChoice = hibernate ? kSleepModeSleep : kSleepModeHibernate;  // the other one
        const EffectiveSchedules merged =
            MergePolicy(PowerAction::Sleep, policy, [&](const std::string&, const std::string& key) {
                return key == kSleepModeValueName ? usersChoice : std::string();
            });
        EXPECT_TRUE(merged.modeByPolicy);
        EXPECT_EQ(merged.set.Hibernate, hibernate);
    }
}

}  // namespace
}  // namespace ts
