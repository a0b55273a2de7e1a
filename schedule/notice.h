// The texts of the notice before a request, of its countdown window, and of the icon's tip.
// Pure: no <windows.h>.
#pragma once

#include <cstdint>
#include <string>

#include "schedule/calendar.h"
#include "schedule/scheduler.h"

namespace ts {

// The product's name: the icon's tip, the notice's title, the countdown window's caption.
inline constexpr char kProductName[] = "松汐定时关机";

// The balloon: "将于 23:00 关机。点击此处可取消本次。" (重启, 睡眠, 休眠 for the others); one the user may not cancel
// says so instead.
std::string NoticeText(const Request& request);

// The countdown window: "将于 23:00 关机", the time left ("还有 45 秒", "还有 1 分 05 秒"), and what the
// buttons do, or that an administrator set it.
std::string CountdownHeadline(const Request& request);
std::string TimeLeftText(std::int64_t msLeft);
std::string CountdownHint(const Request& request);
// Said instead of the hint while a user's request that is due waits for the record's lock.
std::string WaitingForRecordHint();
// Its three answers: cancel this one, put it off, go ahead ("照常关机" / "照常重启").
std::string CancelChoiceText();
std::string PutOffChoiceText();
std::string GoAheadChoiceText(const Request& request);

// The second line of the icon's tip: "下次关机：今天 23:00", "下次重启：明天 07:30",
// "下次关机：12月24日 周四 18:00" (with the year when it is not this year's), "没有定时".
std::string NextRequestText(const Request& next, const LocalDateTime& now);
// The whole tip: the product's name, a line on a request that did not complete (if any), then that line.
std::string TipText(const Request& next, const LocalDateTime& now, const std::string& unfinished = std::string());

// A request that did not complete: "关机未完成：被其他程序或用户取消" when the session's end was refused
// after Windows took the request, "关机未完成：Windows 没有接受请求" when it did not take it (a sleep
// that failed or was refused, too).
std::string UnfinishedText(PowerAction action, bool notTaken, bool hibernate = false, bool notRecorded = false);

}  // namespace ts
