#!/usr/bin/env bash
# The end-to-end level on a busy machine: two processes that keep a processor each busy run beside it
# the whole time, and the answer must be the one a quiet run gives. Usage: scripts/test-loaded.sh
# [BUSY] (how many busy processes, default 2); TS_E2E_FILTER narrows the scenarios as for test.sh.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
busy=${1:-2}

pids=()
stop_busy() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait "${pids[@]}" 2>/dev/null
}
trap stop_busy EXIT
trap 'exit 130' INT TERM

# The builds come first, so the load meets the scenarios, not the compilers.
source "$here/lib/setup.sh"
ts_setup win64 win32 || { echo "test: 0 passed, 1 failed"; exit 1; }

for _ in $(seq 1 "$busy"); do
    yes >/dev/null &
    pids+=($!)
done
echo "loaded: $busy busy processes beside the end-to-end level on $(nproc) processors" >&2
start=$SECONDS
# The scenario that brings its own load leaves it to this script.
TS_E2E_LOADED=1 "$here/test.sh" e2e
status=$?
echo "loaded: load average at the end $(cut -d' ' -f1-3 /proc/loadavg), $((SECONDS - start)) s" >&2
exit "$status"
