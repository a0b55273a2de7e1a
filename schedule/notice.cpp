/*
 * Builds the Chinese texts shown around a request, from the request and the time passed in; no
 * clock is read here. Minute counts become calendar fields through MinuteStart, and the action's
 * word comes from one helper, so notice, countdown, buttons and tip name the action alike.
 */
#include "schedule/notice.h"

#include <charconv>

namespace ts {

namespace {

std::string Number(std::int64_t value) {
    // Room for the 20 characters of the longest 64-bit value, sign included; to_chars writes no
    // terminator, so the end pointer bounds the string.
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string ClockText(const LocalDateTime& t) {
    KeyText time;
    time.AppendDigits(t.hour, 2);
    time.Append(':');
    time.AppendDigits(t.minute, 2);
    return std::string(time.View());
}

// Hides the two-argument ts::Verb inside this namespace, hence the qualified call.
const char* Verb(const Request& r) { return ts::Verb(r.action, r.hibernate); }

}  // namespace

// "将于 23:00 关机": the minute it is made in, which for a request announced late is a minute after
// its notice, not the minute its schedule names.
std::string CountdownHeadline(const Request& r) { return "将于 " + ClockText(MinuteStart(r.atMinute)) + " " + Verb(r); }

std::string NoticeText(const Request& request) {
    if (!request.cancellable) return CountdownHeadline(request) + "。此定时由管理员设置，不能取消。";
    return CountdownHeadline(request) + "。点击此处可取消本次。";
}

std::string TimeLeftText(std::int64_t msLeft) {
    // Whole seconds rounded up: "0 秒" only once it is being made.
    const std::int64_t seconds = msLeft <= 0 ? 0 : (msLeft + 999) / 1000;
    // Exactly 60 seconds still reads as seconds; 60001 ms rounds up to 61 and reads "还有 1 分 01 秒".
    if (seconds <= 60) return "还有 " + Number(seconds) + " 秒";
    const std::int64_t rest = seconds % 60;
    return "还有 " + Number(seconds / 60) + " 分 " + (rest < 10 ? "0" : "") + Number(rest) + " 秒";
}

std::string WaitingForRecordHint() { return "时间已到，但另一个程序占用着本程序的记录：它放开后才执行。"; }

std::string CountdownHint(const Request& request) {
    if (!request.cancellable) return "此定时由管理员设置，不能取消。";
    return std::string("可以取消这一次，或者推迟 ") + Number(kPutOffMinutes) + " 分钟；设置不变，以后的定时照常执行。";
}

std::string CancelChoiceText() { return "取消本次"; }
std::string PutOffChoiceText() { return "推迟 " + Number(kPutOffMinutes) + " 分钟"; }
std::string GoAheadChoiceText(const Request& request) { return std::string("照常") + Verb(request); }

std::string NextRequestText(const Request& next, const LocalDateTime& now) {
    // Tested before atMinute is used for a date.
    if (!next.Valid()) return "没有定时";
    static const char* const kWeekdays[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    const LocalDateTime at = MinuteStart(next.atMinute);
    // Day numbers make "tomorrow" a plain +1, also from 31 December to 1 January.
    const std::int64_t day = DayNumber(at.year, at.month, at.day);
    const std::int64_t today = DayNumber(now.year, now.month, now.day);
    std::string when;
    if (day == today) {
        when = "今天";
    } else if (day == today + 1) {
        when = "明天";
    } else {
        // A day before today also takes this dated form.
        if (at.year != now.year) when = Number(at.year) + "年";
        // The weekday number runs from 1 for Sunday, the table from 0.
        when += Number(at.month) + "月" + Number(at.day) + "日 " + kWeekdays[WeekdayOfDayNumber(day) - 1];
    }
    return std::string("下次") + Verb(next) + "：" + when + " " + ClockText(at);
}

std::string TipText(const Request& next, const LocalDateTime& now, const std::string& unfinished) {
    return std::string(kProductName) + "\n" + (unfinished.empty() ? "" : unfinished + "\n") + NextRequestText(next, now);
}

std::string UnfinishedText(PowerAction action, bool notTaken, bool hibernate, bool notRecorded) {
    // Takes precedence: notTaken is not looked at when the request could not be recorded.
    if (notRecorded) return std::string(ts::Verb(action, hibernate)) + "未完成：无法在注册表中记下这一次";
    return std::string(ts::Verb(action, hibernate)) +
           (notTaken ? "未完成：Windows 没有接受请求" : "未完成：被其他程序或用户取消");
}

}  // namespace ts
