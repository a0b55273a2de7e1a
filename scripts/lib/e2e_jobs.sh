# How many end-to-end sessions run at once. Source this file; it defines functions only.

# ts_e2e_jobs LOCALES: prints the sessions per locale for LOCALES locales run side by side, and says on
# standard error what it found. Five sessions per free processor in all: on a quiet two-core machine
# that is five per locale in two locales, what the run's time was measured with. What other work keeps
# busy is taken off, down to three per locale: most sessions only wait for a minute to begin, and fewer
# would stretch a loaded run far past a quiet one. TS_E2E_JOBS, where set, is taken as it is.
#
# The load found is the processor time others used over a three-second look (/proc/stat), taken while
# this run starts nothing: the load average would count this run's own earlier levels for a minute.
ts_e2e_jobs() {
    local locales=${1:-1} cores busy jobs most
    cores=$(nproc)
    busy=$(ts_busy_processors 3)
    if [ -n "${TS_E2E_JOBS:-}" ]; then
        jobs=$TS_E2E_JOBS
    else
        most=$((cores * 5 / locales))
        jobs=$(awk -v c="$cores" -v b="$busy" -v l="$locales" 'BEGIN {
            free = c - b; if (free < 0) free = 0
            printf "%d", free * 5 / l + 0.5 }')
        [ "$jobs" -lt 3 ] && jobs=3
        [ "$jobs" -gt "$most" ] && jobs=$most
        [ "$jobs" -lt 1 ] && jobs=1
    fi
    echo "end-to-end: $cores processors, load found $busy (load average $(cut -d' ' -f1 /proc/loadavg))," \
        "$jobs sessions per locale${TS_E2E_JOBS:+ (TS_E2E_JOBS)}" >&2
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
