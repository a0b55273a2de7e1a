# How many end-to-end sessions run at once. Source this file; it defines functions only.

# ts_e2e_jobs LOCALES: prints how many sessions run at once, all LOCALES locales together, and says on
# standard error what it found. Five per free processor: on a quiet two-core machine that is ten, what
# the run's time was measured with. What other work keeps busy is taken off, down to three per locale:
# most sessions only wait for a minute to begin, and fewer would stretch a loaded run far past a quiet
# one. More than five per processor does not make the run shorter: its processors are then the limit
# (sixteen at once on two cores took longer than ten). TS_E2E_JOBS=N, where set, runs N per locale.
#
# The load found is the processor time others used over a three-second look (/proc/stat), taken while
# this run starts nothing: the load average would count this run's own earlier levels for a minute.
ts_e2e_jobs() {
    local locales=${1:-1} cores busy jobs
    cores=$(nproc)
    busy=$(ts_busy_processors 3)
    if [ -n "${TS_E2E_JOBS:-}" ]; then
        jobs=$((TS_E2E_JOBS * locales))
    else
        jobs=$(awk -v c="$cores" -v b="$busy" 'BEGIN {
            free = c - b; if (free < 0) free = 0
            printf "%d", free * 5 + 0.5 }')
        [ "$jobs" -lt $((3 * locales)) ] && jobs=$((3 * locales))
    fi
    echo "end-to-end: $cores processors, load found $busy (load average $(cut -d' ' -f1 /proc/loadavg))," \
        "$jobs sessions at once${TS_E2E_JOBS:+ (TS_E2E_JOBS)}" >&2
    echo "$jobs"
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
