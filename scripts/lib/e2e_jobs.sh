# How many end-to-end sessions run at once. Source this file; it defines functions only.
#
# Two numbers. The floor is decided once, before the level starts, from what other work takes of the
# processors: five sessions per processor left free, at least three per locale. Most sessions spend
# most of their time waiting for a minute to begin, so the scheduler (tests/e2e/run.sh) starts more,
# one at a time, while the processors stand idle, up to a ceiling of eight per processor; a busy
# machine is never idle, so there the floor is what runs. TS_E2E_JOBS=N fixes N per locale, floor and
# ceiling alike.
#
# The load found is the processor time others used over a three-second look (/proc/stat), taken while
# this run starts nothing: the load average would count this run's own earlier levels for a minute.

# ts_e2e_room LOCALES: prints "FLOOR CEILING" (sessions at once, all locales together) and says on
# standard error what it found.
ts_e2e_room() {
    local locales=${1:-1} cores busy floor ceiling
    cores=$(nproc)
    busy=$(ts_busy_processors 3)
    if [ -n "${TS_E2E_JOBS:-}" ]; then
        floor=$((TS_E2E_JOBS * locales))
        ceiling=$floor
    else
        ceiling=$((cores * 8))
        floor=$(awk -v c="$cores" -v b="$busy" 'BEGIN {
            free = c - b; if (free < 0) free = 0
            printf "%d", free * 5 + 0.5 }')
        [ "$floor" -lt $((3 * locales)) ] && floor=$((3 * locales))
        [ "$floor" -gt "$ceiling" ] && floor=$ceiling
    fi
    if [ "$floor" = "$ceiling" ]; then
        echo "end-to-end: $cores processors, load found $busy (load average $(cut -d' ' -f1 /proc/loadavg))," \
            "$floor sessions at once${TS_E2E_JOBS:+ (TS_E2E_JOBS)}" >&2
    else
        echo "end-to-end: $cores processors, load found $busy (load average $(cut -d' ' -f1 /proc/loadavg))," \
            "$floor sessions at once, up to $ceiling while processors stand idle" >&2
    fi
    echo "$floor $ceiling"
}

# ts_busy_processors SECONDS: how many processors' worth of time went to anything but idling over SECONDS.
ts_busy_processors() {
    local a b
    a=$(head -1 /proc/stat)
    sleep "${1:-3}"
    b=$(head -1 /proc/stat)
    awk -v a="$a" -v b="$b" -v n="$(nproc)" 'BEGIN {
        split(a, x); split(b, y); total = 0
        for (i = 2; i <= 9; i++) total += y[i] - x[i]
        idle = (y[5] - x[5]) + (y[6] - x[6])
        printf "%.2f", (total > 0 ? n * (total - idle) / total : 0) }'
}

# ts_cpu_counts: sets TS_CPU_TOTAL and TS_CPU_IDLE to the machine's processor time so far (/proc/stat's
# first line, in ticks), without starting a process.
ts_cpu_counts() {
    local _ user nice system idle iowait irq softirq steal
    read -r _ user nice system idle iowait irq softirq steal _ </proc/stat
    TS_CPU_TOTAL=$((user + nice + system + idle + iowait + irq + softirq + steal))
    TS_CPU_IDLE=$((idle + iowait))
}
