// The user's lasting record of requests (cancels, put-offs, requests made), kept in the user's registry:
// a logoff, a restart of the program or of Windows and a clock change do not lose it. Each action's record
// is one REG_SZ value in its own key, in the text form of schedule/request_record.h. Every copy of the
// program the user runs (one per session) shares it: each reads it and merges before it writes.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "schedule/scheduler.h"

namespace ts {

inline const HKEY kRecordRootKey = HKEY_CURRENT_USER;
inline constexpr char kRecordSubkey[] = "Software\\松汐定时关机\\取消与推迟";
// An earlier version kept its cancels in this key, volatile: dropped at logoff.
inline constexpr char kEarlierRecordSubkey[] = "Software\\松汐定时关机";

// Every action's record text, in kPowerActionsInOrder.
using RecordTexts = std::array<std::string, kPowerActions>;

// One exchange with the record, under the user's lock: what every action's value holds, and where this
// copy said what it holds (`mine`) after merging `base` (the texts it last had), `mine` is written in
// place of each value still equal to `base`. A value another copy changed since is left alone: `stale`,
// and the caller merges the new text and tries again, so neither copy's word is lost.
struct RecordPass {
    bool locked = false;                                     // the lock was had in time
    std::array<std::optional<std::string>, kPowerActions> kept;  // none: that value would not read
    bool stale = false;      // some value changed since `base`: nothing of it was written
    bool writeFailed = false;
};
RecordPass PassRecords(const RecordTexts* mine, const RecordTexts* base, DWORD lockWaitMs);

// The text of one action's record as this copy reads it now; empty for text the program did not write.
ActionRecord ParseKept(const std::string& text, const Clocks& clocks);

}  // namespace ts
