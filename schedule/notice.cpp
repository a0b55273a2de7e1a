#include "schedule/notice.h"

#include <charconv>

namespace ts {

namespace {

std::string Number(std::int64_t value) {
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

const char* Verb(const Request& r) { return Info(r.action).verb; }

// "将于 23:00 关机"
std::string WhenAndWhat(const Request& r) { return "将于 " + ClockText(MinuteStart(r.minute)) + " " + Verb(r); }

}  // namespace

std::string NoticeText(const Request& request) {
    if (!request.cancellable) return WhenAndWhat(request) + "。此定时由管理员设置，不能取消。";
    return WhenAndWhat(request) + "。点击此处可取消本次。";
}

std::string QuestionInstruction(const Request& request) { return WhenAndWhat(request) + "。"; }

std::string QuestionContent(const Request& request) {
    return "可以取消这一次，或者推迟 " + Number(kPutOffMinutes) + " 分钟再" + Verb(request) +
           "；设置不变，以后的定时照常执行。不作选择就照常" + Verb(request) + "。";
}

std::string CancelChoiceText() { return "取消本次"; }
std::string PutOffChoiceText() { return "推迟 " + Number(kPutOffMinutes) + " 分钟"; }
std::string GoAheadChoiceText(const Request& request) { return std::string("照常") + Verb(request); }

std::string SkipQuestionText(const Request& request) {
    return WhenAndWhat(request) + "。\n是否取消本次定时" + Verb(request) + "？";
}

std::string NextRequestText(const Request& next, const LocalDateTime& now) {
    if (!next.Valid()) return "没有定时";
    static const char* const kWeekdays[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    const LocalDateTime at = MinuteStart(next.minute);
    const std::int64_t day = DayNumber(at.year, at.month, at.day);
    const std::int64_t today = DayNumber(now.year, now.month, now.day);
    std::string when;
    if (day == today) {
        when = "今天";
    } else if (day == today + 1) {
        when = "明天";
    } else {
        if (at.year != now.year) when = Number(at.year) + "年";
        when += Number(at.month) + "月" + Number(at.day) + "日 " + kWeekdays[WeekdayOfDayNumber(day) - 1];
    }
    return std::string("下次") + Verb(next) + "：" + when + " " + ClockText(at);
}

std::string TipText(const Request& next, const LocalDateTime& now) {
    return std::string(kProductName) + "\n" + NextRequestText(next, now);
}

}  // namespace ts
