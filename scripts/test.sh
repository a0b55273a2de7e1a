#!/usr/bin/env bash
# Runs every test level: native unit tests (ASan + UBSan), the Windows-side tests under Wine, and the
# end-to-end tests that drive the real program under Wine; each Wine level in a Chinese and an English
# locale. First it proves the set-up itself: every program the scripts call comes from a package that the
# set-up installs. Exits non-zero when anything fails. Usage: scripts/test.sh [setup|native|win|e2e ...]
set -uo pipefail
source "$(dirname "$0")/lib/setup.sh"
source "$(dirname "$0")/lib/wine_env.sh"
source "$(dirname "$0")/lib/check_setup.sh"
source "$(dirname "$0")/lib/release.sh"
source "$(dirname "$0")/lib/check_policies.sh"
source "$(dirname "$0")/lib/e2e_jobs.sh"

levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(setup native win e2e)
want() { [[ " ${levels[*]} " == *" $1 "* ]]; }

targets=()
want native && targets+=(native)
{ want win || want e2e; } && targets+=(win64 win32)
ts_setup "${targets[@]}" || { echo "test: 0 passed, 1 failed"; exit 1; }
# The end-to-end level unpacks and starts the release archives too.
if want e2e; then
    ts_release "$TS_BUILD_ROOT/release" >/dev/null || { echo "test: 0 passed, 1 failed"; exit 1; }
fi

# lap NAME: the seconds since the last lap (or the start) go to NAME, for the closing line on time.
laps=()
lap_from=0
lap() {
    laps+=("$1 $((SECONDS - lap_from)) s")
    lap_from=$SECONDS
}
lap "set-up and builds"

passed=0
failed=0
results="$TS_BUILD_ROOT/test-results"
rm -rf "$results"
mkdir -p "$results"

# check NAME COMMAND...: one test of the set-up, counted with the others.
check() {
    local name=$1 out
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "  PASS $name"
    else
        failed=$((failed + 1))
        echo "  FAIL $name"
        [ -n "$out" ] && sed 's/^/    /' <<<"$out"
    fi
}
# The check must notice a package missing from the list even where it is installed by hand.
check_catches_a_missing_package() {
    local without=() p
    for p in "${TS_PACKAGES[@]}"; do [ "$p" = wine ] || without+=("$p"); done
    local report
    report=$(ts_check_programs "${without[@]}") && { echo "a list without wine passed the check"; return 1; }
    [[ "$report" == *"'wine'"*"package 'wine'"* ]] && return 0
    echo "the report does not name wine and its package: $report"
    return 1
}
check_broken_template_is_not_trusted() {
    local fake
    fake=$(mktemp -d)
    touch "$fake/.ready"
    ts_wine_template_ok "$fake" && { rm -rf "$fake"; echo "an empty template with its ready mark was trusted"; return 1; }
    rm -rf "$fake"
    return 0
}

# policy_fault_caught LANG SED WHAT EXPECTED: the template check, run on a copy of the templates with
# LANG's ADML changed by SED, fails and its report matches the pattern EXPECTED; WHAT names the fault.
policy_fault_caught() {
    local copy report status
    copy=$(mktemp -d)
    cp -r "$TS_ROOT/policies/." "$copy/"
    sed -i "$2" "$copy/$1/TimedShutdown.adml"
    report=$(ts_check_policy_templates "$copy")
    status=$?
    rm -rf "$copy"
    [ "$status" -ne 0 ] || { echo "$3 passed the check"; return 1; }
    [[ "$report" == $4 ]] && return 0
    echo "the report does not name $3 alone: $report"
    return 1
}

# The template check must not pass a template merely because it found nothing to compare ...
check_catches_a_missing_policy_string() {
    policy_fault_caught en-US '/<string id="Shutdown_Daily">/d' "an ADML without a string the ADMX names" \
        '*en-US: no string Shutdown_Daily*'
}

# ... and a schedule's help that says it acts at once, as the minutes-after-start help once did.
check_catches_a_help_that_acts_at_once() {
    policy_fault_caught zh-CN 's|<string id="Restart_Boot_Help">[^<]*|&程序启动时已经超过这么多分钟，就立即执行。|' \
        "a help that says 立即执行" 'zh-CN: the help of Restart_Boot says the schedule acts at once'
}

# The guide check must catch a pointer to a file the archives lack, as the guide once had.
check_usage_text_catches_a_missing_file() {
    local copy report
    copy=$(mktemp)
    { cat "$TS_ROOT/resources/usage-zh.txt"; echo '详细步骤见项目说明 README 中"集中管理"一节，示例见 example.reg。'; } >"$copy"
    report=$(ts_check_usage_text "$copy" TimedShutdown.exe 使用说明.txt "${TS_POLICY_FILES[@]}")
    local status=$?
    rm -f "$copy"
    [ "$status" -ne 0 ] || { echo "a guide that points to README passed the check"; return 1; }
    [[ "$report" == *"names README,"* && "$report" == *"names example.reg,"* ]] && return 0
    echo "the report does not name both files: $report"
    return 1
}

# The release program stays small.
check_release_program_size() {
    local exe="$TS_BUILD_ROOT/win32/TimedShutdown.exe" size
    size=$(stat -c %s "$exe") || return 1
    [ "$size" -le 327680 ] || { echo "$exe is $size bytes, more than 320 KB"; return 1; }
}
check_program_images() {
    local bad=0
    ts_check_program_image "$TS_BUILD_ROOT/win32/TimedShutdown.exe" || bad=1
    ts_check_program_image "$TS_BUILD_ROOT/win64/TimedShutdown.exe" || bad=1
    return "$bad"
}

# The image check must fail on programs built without the program's link options: per row, the
# compiler, its options and what the check must name.
check_catches_a_plain_build() {
    local dir row compiler options expected report bad=0
    dir=$(mktemp -d)
    cat >"$dir/plain.c" <<'SOURCE'
#include <windows.h>
#include <commctrl.h>
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    (void)instance; (void)previous; (void)line; (void)show;
#ifdef COMMON_CONTROLS
    InitCommonControls();
#endif
    return 0;
}
SOURCE
    local rows=(
        # The compilers' defaults: Windows 2000 (i686) or Server 2003 (x86_64), no terminal-server mark.
        "i686-w64-mingw32-gcc-posix||subsystem version 4.0|not marked TERMINAL_SERVER_AWARE"
        "x86_64-w64-mingw32-gcc-posix|-Wl,--disable-high-entropy-va,--disable-dynamicbase,--disable-nxcompat -DCOMMON_CONTROLS -lcomctl32|subsystem version 5.2|not marked DYNAMIC_BASE|not marked NX_COMPAT|not marked HIGH_ENTROPY_VA|imports comctl32.dll at start"
    )
    for row in "${rows[@]}"; do
        IFS='|' read -r compiler options expected <<<"$row"
        # shellcheck disable=SC2086
        "$compiler" -mwindows "$dir/plain.c" $options -o "$dir/plain.exe" || { bad=1; continue; }
        report=$(ts_check_program_image "$dir/plain.exe") && { echo "$compiler $options: passed the check"; bad=1; }
        local want
        IFS='|' read -ra want <<<"$expected"
        for expected in "${want[@]}"; do
            [[ "$report" == *"$expected"* ]] || { echo "$compiler $options: the report does not say [$expected]: $report"; bad=1; }
        done
    done
    rm -rf "$dir"
    return "$bad"
}

if want setup; then
    ts_log "set-up checks"
    check "every program the scripts call comes from a listed package" ts_check_programs "${TS_PACKAGES[@]}"
    check "the check notices a package missing from the list" check_catches_a_missing_package
    check "a half-made Wine template is not trusted" check_broken_template_is_not_trusted
    check "the Group Policy templates are well-formed, and both languages hold every string and presentation they name" \
        ts_check_policy_templates "$TS_ROOT/policies"
    check "the template check notices a string missing from one language" check_catches_a_missing_policy_string
    check "the template check notices a schedule's help that says it acts at once" check_catches_a_help_that_acts_at_once
    check "the users' guide in the archives names no file they lack" \
        ts_check_usage_text "$TS_ROOT/resources/usage-zh.txt" TimedShutdown.exe 使用说明.txt "${TS_POLICY_FILES[@]}"
    check "the guide check notices a file the archives lack" check_usage_text_catches_a_missing_file
    lap "set-up checks"
fi

if want native; then
    ts_log "native unit tests"
    ctest --test-dir "$TS_BUILD_ROOT/native" -j "$(nproc)" --output-on-failure >"$results/native.log" 2>&1
    grep -E '^[0-9]+% tests passed|Failed|\*\*\*' "$results/native.log" | tail -40
    total=$(sed -n -E 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2/p' "$results/native.log")
    bad=$(sed -n -E 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1/p' "$results/native.log")
    if [ -z "$total" ]; then
        failed=$((failed + 1))
        tail -30 "$results/native.log"
    else
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    fi
    lap "native"
fi

if want win; then
    ts_log "the release program"
    check "the i686 release program is at most 320 KB" check_release_program_size
    check "both programs ask for Windows 7, are marked ASLR, DEP and terminal-server aware, and import only Known DLLs at start" \
        check_program_images
    check "the image check notices programs built without those options" check_catches_a_plain_build
    # Both locales at once, each in a session of its own; reported one after the other.
    for lang in zh_CN.UTF-8 en_US.UTF-8; do
        (
            trap 'ts_session_end' EXIT
            ts_session_start "$results/win-$lang" "$lang" || exit 1
            cd "$results/win-$lang" && timeout 600 wine "$TS_BUILD_ROOT/win64/win_tests.exe" --gtest_color=no
        ) >"$results/win-$lang.log" 2>&1 &
    done
    wait
    for lang in zh_CN.UTF-8 en_US.UTF-8; do
        ts_log "Windows-side tests under Wine ($lang)"
        log="$results/win-$lang.log"
        grep -E '^\[  (PASSED|FAILED|SKIPPED) ' "$log" | sed "s/^/  [$lang] /"
        ok=$(sed -n -E 's/^\[  PASSED  \] ([0-9]+) tests?.*/\1/p' "$log" | tail -1)
        bad=$(sed -n -E 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' "$log" | tail -1)
        if [ -z "$ok" ] && [ -z "$bad" ]; then
            failed=$((failed + 1))
            echo "  [$lang] win_tests did not finish:"
            tail -30 "$log"
        else
            passed=$((passed + ${ok:-0}))
            failed=$((failed + ${bad:-0}))
        fi
    done
    lap "Windows side"
fi

if want e2e; then
    # Both locales in one run: the scenarios mostly wait for a minute to begin, so the locales share the
    # cores well. How many at once follows the processors and the load found (scripts/lib/e2e_jobs.sh).
    ts_log "end-to-end tests under Wine"
    "$TS_ROOT/tests/e2e/run.sh" "$results" zh_CN.UTF-8 en_US.UTF-8
    for lang in zh_CN.UTF-8 en_US.UTF-8; do
        ts_log "end-to-end tests under Wine ($lang)"
        cat "$results/e2e-$lang.out"
        ok=$(cat "$results/e2e-$lang/passed" 2>/dev/null || echo 0)
        bad=$(cat "$results/e2e-$lang/failed" 2>/dev/null || echo 1)
        passed=$((passed + ok))
        failed=$((failed + bad))
    done
    lap "end to end"
fi

echo "time: $(IFS=,; sed 's/,/, /g' <<<"${laps[*]}"); in all $SECONDS s"
echo "test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
