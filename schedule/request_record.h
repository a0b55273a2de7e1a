// What the user said about one action's requests, and which of them were made: kept by the user across a
// logoff and a restart of the program or of Windows, and shared by every copy of the program the user
// runs (a second session). Pure: no <windows.h>.
//
// Owner: the user (one record per account and action). Identity: a local minute for what covers a
// minute (a cancel, a request made); a value and its start of the system for minutes after start; a
// held minute and the request it came from for a put-off. Lifetime: measured on the tick count, which no
// setting of the clock moves (see Stamp), so a clock stepped a day away and back neither ends an entry
// early nor brings a cancelled request round.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schedule/schedule.h"
#include "schedule/uptime.h"

namespace ts {

constexpr unsigned KindBit(ScheduleKind kind) { return 1u << static_cast<int>(kind); }
// A request held by a put-off, among the kinds behind a request.
constexpr unsigned kHeldBit = 1u << kScheduleKinds;
constexpr unsigned kAllKindBits = kHeldBit - 1;

// How long a cancelled or made minute is kept at the least, in real time: a day, and an hour for the
// clock going back at the end of daylight saving time. It is kept longer while the wall clock is still
// within as much of it, so a clock set back a day later cannot bring it round either.
constexpr std::int64_t kKeepMs = 25LL * 60 * 60 * 1000;
// Entries of one kind kept at most, the least lasting given up first: a record that someone filled by
// hand, or one that a clock stepped far away from kept growing, stays small.
constexpr std::size_t kMaxKept = 64;

// Time still to go (a lifetime, a wait) as of a tick count. The tick count runs on through sleep and no
// clock setting moves it; it starts again with Windows, and what went by while Windows was off cannot
// be told, so after a new start only the time since it counts: a lifetime lasts longer and a wait ends
// later than the wall clock would say, never sooner.
struct Stamp {
    std::int64_t leftMs = 0;
    std::uint64_t atTickMs = 0;

    std::int64_t LeftAt(std::uint64_t tickMs) const;
    // The same moment told as of `tickMs`, as it is written.
    Stamp At(std::uint64_t tickMs) const { return Stamp{LeftAt(tickMs), tickMs}; }
    bool operator==(const Stamp& o) const { return leftMs == o.leftMs && atTickMs == o.atTickMs; }
};

// A local minute covered by the user's word or by a request made in it.
struct KeptMinute {
    std::int64_t minute = 0;  // MinuteIndex
    Stamp life;
    bool operator==(const KeptMinute& o) const { return minute == o.minute && life == o.life; }
};

// A minutes-after-start value in one start of the system.
struct BootSkip {
    std::int32_t bootMinutes = 0;
    StartOfSystem start;
    bool operator==(const BootSkip& o) const { return bootMinutes == o.bootMinutes && start == o.start; }
};

// The request a put-off came from (a put-off put off again keeps the first): the held request lives
// only as long as the schedules still make that one.
struct Origin {
    std::int64_t minute = 0;
    unsigned kinds = 0;  // schedule kinds only
    BootSkip boot;       // when kinds holds the minutes-after-start kind
    bool operator==(const Origin& o) const { return minute == o.minute && kinds == o.kinds && boot == o.boot; }
};

// A request put off: due ten real minutes after the minute it would have been made in.
struct HeldRequest {
    std::int64_t minute = 0;  // the local minute it was put off to: what names it
    Stamp due;                // the wait until it is due
    Origin origin;
    bool SameAs(const HeldRequest& o) const { return minute == o.minute && origin == o.origin; }
    bool operator==(const HeldRequest& o) const { return SameAs(o) && due == o.due; }
};

struct ActionRecord {
    std::vector<KeptMinute> cancelled;
    std::vector<KeptMinute> made;
    std::vector<BootSkip> cancelledBoots;
    std::vector<BootSkip> madeBoots;
    std::vector<HeldRequest> held;

    bool Empty() const {
        return cancelled.empty() && made.empty() && cancelledBoots.empty() && madeBoots.empty() && held.empty();
    }
    bool operator==(const ActionRecord& o) const;
};

bool HasMinute(const std::vector<KeptMinute>& kept, std::int64_t minute);

// Everything `from` holds that `into` lacks goes into `into`, so nothing either copy of the program kept
// is lost. Of one entry in both, the longer lasting is kept (for a put-off: the later due), which errs
// toward waiting. True when `into` changed.
bool MergeRecord(ActionRecord& into, const ActionRecord& from);

// The record as the text of a registry value, headed by the writer's kernel start (KernelStartMs; the
// "S..." part is left out where it is unknown):
// "3;S13357000000000;C29876543/90000000@5000,M29876544/90000000@5000,B480@123456~13357000000000,
// N480@123456~13357000000000,P29876553=29876543:2/600000@5000".
// C a cancelled minute, M a minute a request was made in, each with its lifetime; B a cancelled and N a
// made minutes-after-start value with its start of the system (the switch-on's tick count, then "~" and
// the kernel start where known); P a held minute with its origin's minute and kinds (and
// ":480@123456~13357000000000" when minutes after start is among them), and the wait until it is due.
std::string RecordText(const ActionRecord& record, std::optional<std::int64_t> kernelStartMs);
// Nothing for text that is not wholly of that form: a record the program did not write says nothing.
// `localMs` is the local wall clock on the scale of MinuteIndex, in milliseconds, `tickMs` the tick
// count now and `kernelStartMs` this kernel's start.
//
// Of another kernel start (an earlier start of this computer, or another computer's record brought by a
// roaming profile) the stamps count only the time since this start, less where the two boot moments say
// they were written later than that; its minutes-after-start values and their put-offs are left out,
// since they cover nothing here. Where either kernel start is unknown, stamps read as written.
//
// The forms earlier versions wrote read too. "2;C29876543/90000000@5000,B480@123456,..." had no kernel
// start: its minute entries read as before, and its values, whose start cannot be told, cover nothing.
// "1;C29876543,B480@123456,P29876553=29876543:2" kept no stamps: its entries are timed from now.
std::optional<ActionRecord> ParseRecord(const std::string& text, std::int64_t localMs, std::uint64_t tickMs,
                                        std::optional<std::int64_t> kernelStartMs);

}  // namespace ts
