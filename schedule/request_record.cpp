#include "schedule/request_record.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace ts {

std::int64_t Stamp::LeftAt(std::uint64_t tickMs) const {
    // Behind the stamp's tick count Windows started again: only its own time since counts.
    const std::uint64_t passed = tickMs >= atTickMs ? tickMs - atTickMs : tickMs;
    return leftMs - static_cast<std::int64_t>(std::min<std::uint64_t>(passed, std::numeric_limits<std::int64_t>::max() / 2));
}

bool HasMinute(const std::vector<KeptMinute>& kept, std::int64_t minute) {
    return std::any_of(kept.begin(), kept.end(), [minute](const KeptMinute& k) { return k.minute == minute; });
}

bool ActionRecord::operator==(const ActionRecord& o) const {
    return cancelled == o.cancelled && made == o.made && cancelledBoots == o.cancelledBoots &&
           madeBoots == o.madeBoots && held == o.held;
}

namespace {

// The one that lasts longer of two stamps of one entry, compared as of the later tick count.
Stamp Longer(const Stamp& a, const Stamp& b) {
    const std::uint64_t tick = std::max(a.atTickMs, b.atTickMs);
    return a.LeftAt(tick) >= b.LeftAt(tick) ? a : b;
}

bool MergeMinutes(std::vector<KeptMinute>& into, const std::vector<KeptMinute>& from) {
    bool changed = false;
    for (const KeptMinute& k : from) {
        auto same = std::find_if(into.begin(), into.end(), [&k](const KeptMinute& m) { return m.minute == k.minute; });
        if (same == into.end()) {
            into.push_back(k);
            changed = true;
        } else if (!(Longer(same->life, k.life) == same->life)) {
            same->life = k.life;
            changed = true;
        }
    }
    return changed;
}

bool MergeBoots(std::vector<BootSkip>& into, const std::vector<BootSkip>& from) {
    bool changed = false;
    for (const BootSkip& b : from) {
        if (std::find(into.begin(), into.end(), b) != into.end()) continue;
        into.push_back(b);
        changed = true;
    }
    return changed;
}

}  // namespace

bool MergeRecord(ActionRecord& into, const ActionRecord& from) {
    bool changed = MergeMinutes(into.cancelled, from.cancelled);
    changed |= MergeMinutes(into.made, from.made);
    changed |= MergeBoots(into.cancelledBoots, from.cancelledBoots);
    changed |= MergeBoots(into.madeBoots, from.madeBoots);
    for (const HeldRequest& h : from.held) {
        auto same = std::find_if(into.held.begin(), into.held.end(), [&h](const HeldRequest& o) { return o.SameAs(h); });
        if (same == into.held.end()) {
            into.held.push_back(h);
            changed = true;
        } else if (!(Longer(same->due, h.due) == same->due)) {
            same->due = h.due;
            changed = true;
        }
    }
    return changed;
}

// The records are only ever the program's own: <charconv> reads and writes them without the C
// runtime's scanf, which alone would add more to the program than this whole file.
namespace {

template <typename T>
void AppendNumber(std::string& text, T value) {
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendBoot(std::string& text, const BootSkip& boot) {
    AppendNumber(text, boot.bootMinutes);
    text += '@';
    AppendNumber(text, boot.start.switchedOnTickMs);
    if (boot.start.kernelStartMs) {
        text += '~';
        AppendNumber(text, *boot.start.kernelStartMs);
    }
}

void AppendStamp(std::string& text, const Stamp& stamp) {
    text += '/';
    AppendNumber(text, stamp.leftMs);
    text += '@';
    AppendNumber(text, stamp.atTickMs);
}

// Reads one number at `p`, and moves `p` past it; false for anything else. A minus sign only where
// `allowMinus` says (a wait already over).
template <typename T>
bool ReadNumber(const char*& p, const char* last, T& value, bool allowMinus = false) {
    const char* digits = p != last && *p == '-' && allowMinus ? p + 1 : p;
    if (digits == last || *digits < '0' || *digits > '9') return false;  // no plus, no blank
    const auto [at, error] = std::from_chars(p, last, value);
    if (error != std::errc()) return false;
    p = at;
    return true;
}

bool Expect(const char*& p, const char* last, char c) {
    if (p == last || *p != c) return false;
    ++p;
    return true;
}

// What the text says of where it was written, and what the reader knows of where it is read.
struct Reading {
    bool withKernelStarts = false;           // the form that names kernel starts
    std::optional<std::int64_t> writerKernelMs;
    std::optional<std::int64_t> readerKernelMs;
    std::uint64_t tickMs = 0;
};

bool ReadKernelStart(const char*& p, const char* last, std::optional<std::int64_t>& kernelStartMs) {
    std::int64_t ms = 0;
    if (!ReadNumber(p, last, ms) || ms <= 0) return false;
    kernelStartMs = ms;
    return true;
}

bool ReadBoot(const char*& p, const char* last, BootSkip& boot, const Reading& reading) {
    if (!(ReadNumber(p, last, boot.bootMinutes) && boot.bootMinutes > 0 && Expect(p, last, '@') &&
          ReadNumber(p, last, boot.start.switchedOnTickMs))) {
        return false;
    }
    return !reading.withKernelStarts || p == last || *p != '~' || ReadKernelStart(++p, last, boot.start.kernelStartMs);
}

// A value of another kernel start covers nothing here, ever: left out. Where this one is unknown
// nothing can be told, and it is kept for a copy that knows.
bool OfAnotherKernel(const BootSkip& boot, const Reading& reading) {
    return reading.readerKernelMs && !SameKernelStart(boot.start.kernelStartMs, reading.readerKernelMs);
}

// Where a stamp written at `atTickMs` of the writer's kernel start lies on this one's tick count: the
// boot moments' distance apart, never before this start (what went by while Windows was off, or before
// it started, cannot be told) nor after now.
std::uint64_t OnThisTickCount(std::uint64_t atTickMs, std::int64_t writerKernelMs, std::int64_t readerKernelMs,
                              std::uint64_t tickMs) {
    if (atTickMs > tickMs) atTickMs = tickMs;
    const std::int64_t later = writerKernelMs - readerKernelMs;
    if (later >= 0) return std::min<std::uint64_t>(tickMs, atTickMs + static_cast<std::uint64_t>(later));
    const std::uint64_t earlier = static_cast<std::uint64_t>(-later);
    return atTickMs > earlier ? atTickMs - earlier : 0;
}

bool ReadStamp(const char*& p, const char* last, Stamp& stamp, const Reading& reading) {
    if (!(Expect(p, last, '/') && ReadNumber(p, last, stamp.leftMs, true) && Expect(p, last, '@') &&
          ReadNumber(p, last, stamp.atTickMs))) {
        return false;
    }
    const std::uint64_t tickMs = reading.tickMs;
    if (reading.writerKernelMs && reading.readerKernelMs &&
        !SameKernelStart(reading.writerKernelMs, reading.readerKernelMs)) {
        stamp.atTickMs = OnThisTickCount(stamp.atTickMs, *reading.writerKernelMs, *reading.readerKernelMs, tickMs);
    } else if (stamp.atTickMs > tickMs) {
        // Made before Windows last started: told as of now, so its time goes on from here instead of
        // standing until the tick count passes the old one.
        stamp = stamp.At(tickMs);
    }
    return true;
}

bool ReadOrigin(const char*& p, const char* last, Origin& origin, const Reading& reading) {
    if (!ReadNumber(p, last, origin.minute) || !Expect(p, last, ':') || !ReadNumber(p, last, origin.kinds)) {
        return false;
    }
    if (origin.kinds == 0 || (origin.kinds & ~kAllKindBits) != 0) return false;
    return !(origin.kinds & KindBit(ScheduleKind::Boot)) ||
           (Expect(p, last, ':') && ReadBoot(p, last, origin.boot, reading));
}

constexpr char kRecordVersion = '3';
constexpr char kStampedRecordVersion = '2';  // stamps, no kernel starts
constexpr char kEarlierRecordVersion = '1';  // neither
constexpr std::int64_t kMinuteMs = 60000;

}  // namespace

std::string RecordText(const ActionRecord& record, std::optional<std::int64_t> kernelStartMs) {
    std::string text;
    auto next = [&text, kernelStartMs](char kind) {
        if (text.empty()) {
            text += kRecordVersion;
            text += ';';
            if (kernelStartMs) {
                text += 'S';
                AppendNumber(text, *kernelStartMs);
                text += ';';
            }
        } else {
            text += ',';
        }
        text += kind;
    };
    for (const KeptMinute& k : record.cancelled) {
        next('C');
        AppendNumber(text, k.minute);
        AppendStamp(text, k.life);
    }
    for (const KeptMinute& k : record.made) {
        next('M');
        AppendNumber(text, k.minute);
        AppendStamp(text, k.life);
    }
    for (const BootSkip& b : record.cancelledBoots) {
        next('B');
        AppendBoot(text, b);
    }
    for (const BootSkip& b : record.madeBoots) {
        next('N');
        AppendBoot(text, b);
    }
    for (const HeldRequest& h : record.held) {
        next('P');
        AppendNumber(text, h.minute);
        text += '=';
        AppendNumber(text, h.origin.minute);
        text += ':';
        AppendNumber(text, h.origin.kinds);
        if (h.origin.kinds & KindBit(ScheduleKind::Boot)) {
            text += ':';
            AppendBoot(text, h.origin.boot);
        }
        AppendStamp(text, h.due);
    }
    return text;
}

std::optional<ActionRecord> ParseRecord(const std::string& text, std::int64_t localMs, std::uint64_t tickMs,
                                        std::optional<std::int64_t> kernelStartMs) {
    const char* p = text.data();
    const char* const last = p + text.size();
    if (p == last || (*p != kRecordVersion && *p != kStampedRecordVersion && *p != kEarlierRecordVersion)) {
        return std::nullopt;
    }
    const char version = *p++;
    // The earliest form kept no stamps: a cancel lasts as if made now, a put-off is due at its minute.
    const bool earlier = version == kEarlierRecordVersion;
    Reading reading;
    reading.withKernelStarts = version == kRecordVersion;
    reading.readerKernelMs = kernelStartMs;
    reading.tickMs = tickMs;
    if (!Expect(p, last, ';')) return std::nullopt;
    if (reading.withKernelStarts && p != last && *p == 'S' &&
        !(ReadKernelStart(++p, last, reading.writerKernelMs) && Expect(p, last, ';'))) {
        return std::nullopt;
    }
    ActionRecord record;
    while (p != last) {
        const char kind = *p++;
        if (kind == 'C' || (kind == 'M' && !earlier)) {
            KeptMinute k;
            k.life = Stamp{kKeepMs, tickMs};
            if (!ReadNumber(p, last, k.minute) || (!earlier && !ReadStamp(p, last, k.life, reading))) return std::nullopt;
            std::vector<KeptMinute>& into = kind == 'C' ? record.cancelled : record.made;
            if (!HasMinute(into, k.minute)) into.push_back(k);
        } else if (kind == 'B' || (kind == 'N' && !earlier)) {
            BootSkip boot;
            std::vector<BootSkip>& into = kind == 'B' ? record.cancelledBoots : record.madeBoots;
            if (!ReadBoot(p, last, boot, reading)) return std::nullopt;
            if (!OfAnotherKernel(boot, reading) && std::find(into.begin(), into.end(), boot) == into.end()) {
                into.push_back(boot);
            }
        } else if (kind == 'P') {
            HeldRequest h;
            if (!ReadNumber(p, last, h.minute) || !Expect(p, last, '=') || !ReadOrigin(p, last, h.origin, reading)) {
                return std::nullopt;
            }
            if (earlier) {
                h.due = Stamp{h.minute * kMinuteMs - localMs, tickMs};
            } else if (!ReadStamp(p, last, h.due, reading)) {
                return std::nullopt;
            }
            if (!(h.origin.kinds & KindBit(ScheduleKind::Boot)) || !OfAnotherKernel(h.origin.boot, reading)) {
                record.held.push_back(h);
            }
        } else {
            return std::nullopt;
        }
        // One comma between two entries, nothing else.
        if (p != last && (!Expect(p, last, ',') || p == last)) return std::nullopt;
    }
    return record;
}

}  // namespace ts
