#!/usr/bin/env bash
# Runs every end-to-end scenario (tests/e2e/scenarios/*.sh, functions named test_*) in each locale given,
# each in a Wine session of its own, as many at a time as the machine has room for (scripts/lib/e2e_jobs.sh).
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
# Three fields per scenario (file, function, locale): a folder's name may hold spaces.
items=()
declare -A counts
for lang in "${langs[@]}"; do counts[$lang]=0; done
for file in "${files[@]}"; do
    for fn in $(grep -oE '^test_[A-Za-z0-9_]+\(\)' "$file" | tr -d '()'); do
        if [ -n "$filter" ]; then
            wanted=
            IFS='|' read -ra parts <<<"$filter"
            for part in "${parts[@]}"; do [[ "$fn" == *"$part"* ]] && wanted=1; done
            [ -n "$wanted" ] || continue
        fi
        for lang in "${langs[@]}"; do
            items+=("$file" "$fn" "$lang")
            counts[$lang]=$((counts[$lang] + 1))
        done
    done
done

export out here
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
export -f run_one

jobs=$(ts_e2e_jobs "${#langs[@]}")
[ ${#items[@]} -gt 0 ] && printf '%s\0' "${items[@]}" |
    xargs -r -0 -n 3 -P "$jobs" bash -c 'run_one "$1" "$2" "$3"' _
all_ok=1
for lang in "${langs[@]}"; do
    total=${counts[$lang]}
    ok=$(find "$out/e2e-$lang" -name passed | wc -l)
    echo "$ok" >"$out/e2e-$lang/passed"
    echo $((total - ok)) >"$out/e2e-$lang/failed"
    [ "$ok" -eq "$total" ] || all_ok=
done
[ -n "$all_ok" ]
