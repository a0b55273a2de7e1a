#!/usr/bin/env bash
# Runs every end-to-end scenario (tests/e2e/scenarios/*.sh, functions named test_*) in one locale, as
# many at a time as the processors and their load allow (scripts/lib/e2e_jobs.sh; TS_E2E_JOBS), each in
# a Wine session of its own. Usage: run.sh LANG RESULTS_DIR [FILTER],
# FILTER a part of the function names to run, or several parts as "a|b".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lang=${1:-zh_CN.UTF-8}
out=${2:-/tmp/e2e-results}
filter=${3:-${TS_E2E_FILTER:-}}
rm -rf "$out"
mkdir -p "$out"

list="$out/tests.txt"
: >"$list"
# Scenarios that wait for a minute to begin go first, so the shorter ones fill the gaps at the end.
slow_first=(trust session notice life policy sleep writers access scheduler quiet dialogs planting)
files=()
for name in "${slow_first[@]}"; do files+=("$here/scenarios/$name.sh"); done
for file in "$here"/scenarios/*.sh; do
    [[ " ${files[*]} " == *" $file "* ]] || files+=("$file")
done
for file in "${files[@]}"; do
    for fn in $(grep -oE '^test_[A-Za-z0-9_]+\(\)' "$file" | tr -d '()'); do
        if [ -n "$filter" ]; then
            wanted=
            IFS='|' read -ra parts <<<"$filter"
            for part in "${parts[@]}"; do [[ "$fn" == *"$part"* ]] && wanted=1; done
            [ -n "$wanted" ] || continue
        fi
        echo "$file $fn" >>"$list"
    done
done

run_one() {
    local file=$1 fn=$2 lang=$3 out=$4
    local dir="$out/$fn"
    mkdir -p "$dir"
    local start=$SECONDS
    if timeout -k 5 360 bash -c 'source "$1"; source "$2"; e2e_run "$3" "$4" "$5"' _ \
        "$(dirname "$file")/../lib.sh" "$file" "$fn" "$lang" "$dir" >"$dir/log" 2>&1; then
        echo "PASS $fn ($((SECONDS - start)) s)"
        touch "$dir/passed"
    else
        echo "FAIL $fn ($((SECONDS - start)) s)"
        sed 's/^/    /' "$dir/log" | tail -25
    fi
}
export -f run_one

# scripts/test.sh decides for both locales at once; alone, this run looks for itself.
if [ -n "${TS_E2E_JOBS:-}" ]; then
    jobs=$TS_E2E_JOBS
else
    source "$here/../../scripts/lib/e2e_jobs.sh"
    jobs=$(ts_e2e_jobs 1)
fi
while read -r file fn; do
    printf '%s\0%s\0%s\0%s\0' "$file" "$fn" "$lang" "$out"
done <"$list" | xargs -r -0 -n 4 -P "$jobs" bash -c 'run_one "$@"' _ | sed "s/^/  [$lang] /"

total=$(wc -l <"$list")
ok=$(find "$out" -name passed | wc -l)
echo "$ok" >"$out/passed"
echo $((total - ok)) >"$out/failed"
[ "$ok" -eq "$total" ]
