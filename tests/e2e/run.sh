#!/usr/bin/env bash
# Runs every end-to-end scenario (tests/e2e/scenarios/*.sh, functions named test_*) in each locale given,
# each in a Wine session of its own, as many at a time as the machine has room for (scripts/lib/e2e_jobs.sh):
# the floor at once, more one at a time while the processors stand idle, up to the ceiling.
# Usage: run.sh RESULTS_DIR LANG... ; TS_E2E_FILTER a part of the function names to run, or several
# parts as "a|b". A locale's results go to RESULTS_DIR/e2e-LANG (a folder per scenario, and the counts
# in `passed` and `failed`), its PASS and FAIL lines to RESULTS_DIR/e2e-LANG.out.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/e2e_jobs.sh"
out=${1:?results folder}
shift
langs=("$@")
[ ${#langs[@]} -eq 0 ] && langs=(zh_CN.UTF-8)
filter=${TS_E2E_FILTER:-}
mkdir -p "$out"
for lang in "${langs[@]}"; do
    rm -rf "${out:?}/e2e-$lang" "$out/e2e-$lang.out"
    mkdir -p "$out/e2e-$lang"
    : >"$out/e2e-$lang.out"
done

# Scenarios that wait for a minute to begin go first, so the shorter ones fill the gaps at the end; each
# scenario's locales side by side.
slow_first=(trust session notice life policy sleep writers access scheduler quiet dialogs planting)
files=()
for name in "${slow_first[@]}"; do files+=("$here/scenarios/$name.sh"); done
for file in "$here"/scenarios/*.sh; do
    [[ " ${files[*]} " == *" $file "* ]] || files+=("$file")
done
items=()
for file in "${files[@]}"; do
    for fn in $(grep -oE '^test_[A-Za-z0-9_]+\(\)' "$file" | tr -d '()'); do
        if [ -n "$filter" ]; then
            wanted=
            IFS='|' read -ra parts <<<"$filter"
            for part in "${parts[@]}"; do [[ "$fn" == *"$part"* ]] && wanted=1; done
            [ -n "$wanted" ] || continue
        fi
        for lang in "${langs[@]}"; do items+=("$file $fn $lang"); done
    done
done

run_one() {
    local file=$1 fn=$2 lang=$3
    local dir="$out/e2e-$lang/$fn" line report
    mkdir -p "$dir"
    local start=$SECONDS
    if timeout -k 5 360 bash -c 'source "$1"; source "$2"; e2e_run "$3" "$4" "$5"' _ \
        "$here/lib.sh" "$file" "$fn" "$lang" "$dir" >"$dir/log" 2>&1; then
        line="PASS $fn ($((SECONDS - start)) s)"
        touch "$dir/passed"
    else
        line="FAIL $fn ($((SECONDS - start)) s)"$'\n'"$(sed 's/^/    /' "$dir/log" | tail -25)"
    fi
    # One write per scenario, so lines of scenarios ending together do not mix.
    report=$(sed "s/^/  [$lang] /" <<<"$line")
    printf '%s\n' "$report" >>"$out/e2e-$lang.out"
}

read -r floor ceiling < <(ts_e2e_room "${#langs[@]}")
# Above the floor a session starts only after the processors stood idle for a third of the last three
# seconds, and at least four seconds after the last such start: a session's start-up shows in the
# processors' time only after a few seconds, and two started on one reading would both count its idle.
declare -A running=()
next=0
extra_at=-100
samples=()
sampled_at=-1
while :; do
    for pid in "${!running[@]}"; do
        kill -0 "$pid" 2>/dev/null && continue
        wait "$pid" 2>/dev/null
        unset "running[$pid]"
    done
    # One reading a second: the window is the last three seconds.
    if [ "$SECONDS" != "$sampled_at" ]; then
        sampled_at=$SECONDS
        ts_cpu_counts
        samples+=("$TS_CPU_TOTAL $TS_CPU_IDLE")
        [ ${#samples[@]} -gt 4 ] && samples=("${samples[@]:1}")
    fi
    if [ "$next" -ge ${#items[@]} ]; then
        [ ${#running[@]} -eq 0 ] && break
    else
        start=
        if [ ${#running[@]} -lt "$floor" ]; then
            start=1
        elif [ ${#running[@]} -lt "$ceiling" ] && [ ${#samples[@]} -eq 4 ] && [ $((SECONDS - extra_at)) -ge 4 ]; then
            read -r total0 idle0 <<<"${samples[0]}"
            read -r total1 idle1 <<<"${samples[3]}"
            if [ $((total1 - total0)) -gt 0 ] && [ $(((idle1 - idle0) * 3)) -ge $((total1 - total0)) ]; then
                start=1
                extra_at=$SECONDS
            fi
        fi
        if [ -n "$start" ]; then
            read -r file fn lang <<<"${items[$next]}"
            next=$((next + 1))
            run_one "$file" "$fn" "$lang" &
            running[$!]=1
            continue
        fi
    fi
    sleep 1
done

all_ok=1
for lang in "${langs[@]}"; do
    total=$(grep -c " $lang\$" < <(printf '%s\n' "${items[@]}"))
    ok=$(find "$out/e2e-$lang" -name passed | wc -l)
    echo "$ok" >"$out/e2e-$lang/passed"
    echo $((total - ok)) >"$out/e2e-$lang/failed"
    [ "$ok" -eq "$total" ] || all_ok=
done
[ -n "$all_ok" ]
