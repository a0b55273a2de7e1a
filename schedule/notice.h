// The texts of the notice before a request, of the question after a click on it, and of the icon's
// tip. Pure: no <windows.h>.
#pragma once

#include <string>

#include "schedule/calendar.h"
#include "schedule/scheduler.h"

namespace ts {

// The product's name: the icon's tip, the notice's title, the question's caption.
inline constexpr char kProductName[] = "松汐定时关机";

// The balloon: "将于 23:00 关机。点击此处可取消本次。" (重启 for a restart); one the user may not cancel
// says so instead.
std::string NoticeText(const Request& request);

// The question after a click: "将于 23:00 关机。", then what the choices do.
std::string QuestionInstruction(const Request& request);
std::string QuestionContent(const Request& request);
// Its three answers: cancel this one, put it off, go ahead ("照常关机" / "照常重启").
std::string CancelChoiceText();
std::string PutOffChoiceText();
std::string GoAheadChoiceText(const Request& request);
// Where only a yes/no box can be shown: "将于 23:00 关机。\n是否取消本次定时关机？".
std::string SkipQuestionText(const Request& request);

// The second line of the icon's tip: "下次关机：今天 23:00", "下次重启：明天 07:30",
// "下次关机：12月24日 周四 18:00" (with the year when it is not this year's), "没有定时".
std::string NextRequestText(const Request& next, const LocalDateTime& now);
// The whole tip: the product's name, then that line.
std::string TipText(const Request& next, const LocalDateTime& now);

}  // namespace ts
