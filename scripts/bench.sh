#!/usr/bin/env bash
# Figures, not tests: the program side by side with a bare window, in one run.
#   - the size of the i686 release program, stripped
#   - start-up to the main window shown and painted (median of RUNS starts, taken in turn with the
#     references so that a busy machine slows all of them alike), and the CPU time that took
#   - resident memory once shown
#   - CPU over SECONDS of ticks
#   - wake-ups over SECONDS: voluntary context switches of all the process's threads (Linux's count; each
#     is a wait that ended), the program shown and hidden behind its icon, beside the bare window and an
#     idle window with no timer at all
#   - one tick's pure work (Google Benchmark, natively) and the whole tick handler under Wine
# The bare window (bench/win/bare_window.cpp) is built here with the same compilers, -O2 -static.
# A second reference adds only what any version of the program must load: visual styles, the
# notification icon and a Chinese font ("platform" below).
# The Wine figures come from the x86_64 build (this machine runs no 32-bit Windows programs); it is
# built with the release flags, only for another processor.
# Usage: scripts/bench.sh [SECONDS] [RUNS]   (defaults 60 and 6)
set -euo pipefail
source "$(dirname "$0")/lib/setup.sh"
source "$(dirname "$0")/lib/wine_env.sh"
span=${1:-60}
runs=${2:-6}

ts_setup win64 win32
out="$TS_BUILD_ROOT/bench-figures"
rm -rf "$out"
mkdir -p "$out"

# One tick's pure work, natively.
ts_configure "$TS_BUILD_ROOT/bench" -DCMAKE_BUILD_TYPE=Release -DTS_SANITIZE=OFF -DTS_BUILD_TESTS=OFF \
    -DTS_BUILD_BENCH=ON
ninja -C "$TS_BUILD_ROOT/bench" benchmarks >/dev/null
"$TS_BUILD_ROOT/bench/benchmarks" --benchmark_min_time=0.5 | tee "$out/tick.txt"
tick_ns=$(awk '$1 == "BM_Tick" {print $2}' "$out/tick.txt")
tick_allocs=$(awk '$1 == "BM_Tick" {for (i = 1; i <= NF; ++i) if ($i ~ /^allocs_per_tick=/) {sub(/.*=/, "", $i); print $i}}' "$out/tick.txt")

# The references, built as a plain program would be.
bare_src="$TS_ROOT/bench/win/bare_window.cpp"
bare="$out/bare"
mkdir -p "$bare"
i686-w64-mingw32-g++-posix -O2 -static -municode -mwindows -s "$bare_src" -o "$bare/bare32.exe"
x86_64-w64-mingw32-g++-posix -O2 -static -municode -mwindows "$bare_src" -o "$bare/BareWindow.exe"
x86_64-w64-mingw32-g++-posix -O2 -static -municode -mwindows -DBARE_WITHOUT_CLOCK "$bare_src" -o "$bare/IdleWindow.exe"
printf '1 24 "%s"\n' "$TS_ROOT/resources/app.manifest" >"$bare/platform.rc"
x86_64-w64-mingw32-windres "$bare/platform.rc" -O coff -o "$bare/platform.res.o"
x86_64-w64-mingw32-g++-posix -O2 -static -municode -mwindows -DBARE_WITH_PLATFORM "$bare_src" \
    "$bare/platform.res.o" -o "$bare/PlatformWindow.exe" -lcomctl32

size_product=$(stat -c %s "$TS_BUILD_ROOT/win32/TimedShutdown.exe")
size_bare=$(stat -c %s "$bare/bare32.exe")

session="$TS_BUILD_ROOT/bench-session"
rm -rf "$session"
trap 'ts_session_end' EXIT
ts_session_start "$session" zh_CN.UTF-8
app="$WINEPREFIX/drive_c/TS"
mkdir -p "$app"
cp "$TS_BUILD_ROOT/win64/TimedShutdown.exe" "$TS_BUILD_ROOT/win64/tick_handler_bench.exe" \
    "$bare/BareWindow.exe" "$bare/PlatformWindow.exe" "$bare/IdleWindow.exe" "$app/"
# Programs started by the driver inherit its output: read it from a file, not from a pipe that
# would stay open as long as they run.
drv() { wine "$TS_BUILD_ROOT/win64/driver.exe" "$@" >"$session/driver.out" 2>/dev/null; tr -d '\r' <"$session/driver.out"; }
drv windows >/dev/null

# The whole tick handler in a real main window, 10,000 times (labels, keys, the ten tests).
(cd "$session" && wine 'C:\TS\tick_handler_bench.exe' >"$out/handler.txt" 2>/dev/null) || true
tr -d '\r' <"$out/handler.txt"

programs=(TimedShutdown BareWindow PlatformWindow)
fail() { echo "bench: $*" >&2; exit 1; }
# start NAME: starts it and prints "milliseconds pid" once its window is shown.
start() {
    local line
    line=$(drv startup "C:\\TS\\$1.exe" 30000)
    [[ $line =~ ^[0-9.]+\ [0-9]+$ ]] || fail "$1 did not start: $line"
    echo "$line"
}
# Wine's process times of another process are not reliable; Linux's are. unix_pid NAME: the Linux
# process of this session's NAME.exe (other sessions on the machine may run a program of that name).
unix_pid() {
    local u
    for u in $(pgrep -f "TS.$1\\.exe" || true); do
        grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$u/environ" 2>/dev/null && { echo "$u"; return 0; }
    done
    fail "no process of $1 in this session"
}
hz=$(getconf CLK_TCK)
# CPU time of a process since it started, in the clock's 10-ms steps (threads that have ended count).
cpu_ms() { awk -v hz="$hz" '{print ($14 + $15) * 1000 / hz}' "/proc/$1/stat"; }
# CPU time of a process's running threads, to the nanosecond: for a span of ticks, where 10-ms steps
# would hide the difference.
run_ms() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.1f\n", ns / 1e6}'; }
# Wake-ups so far: the voluntary context switches of a process's threads.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
# The first start of each loads fonts and libraries from disk; it is not counted.
for p in "${programs[@]}"; do
    read -r _ pid < <(start "$p")
    drv end "$pid"
done
for run in $(seq 1 "$runs"); do
    for p in "${programs[@]}"; do
        read -r ms pid < <(start "$p")
        cpu_ms "$(unix_pid "$p")" >>"$out/$p.cpu"
        echo "$ms" >>"$out/$p.ms"
        # Memory once shown: after the first tick has come and gone.
        sleep 2
        drv memory "$pid" >>"$out/$p.kb"
        drv end "$pid"
    done
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# CPU and wake-ups over the span: all running side by side, shown; then the program hidden.
declare -A upid ms cpu kb ticks wake hidden
for p in "${programs[@]}" IdleWindow; do
    start "$p" >/dev/null
    upid[$p]=$(unix_pid "$p")
done
sleep 3
gui_before=$(drv guiresources "~鹭岩定时关机")
for p in "${programs[@]}" IdleWindow; do ticks[$p]=$(run_ms "${upid[$p]}"); wake[$p]=$(wakeups "${upid[$p]}"); done
sleep "$span"
for p in "${programs[@]}" IdleWindow; do
    ticks[$p]=$(awk -v a="${ticks[$p]}" -v b="$(run_ms "${upid[$p]}")" 'BEGIN {print b - a}')
    wake[$p]=$(($(wakeups "${upid[$p]}") - wake[$p]))
done
gui_after=$(drv guiresources "~鹭岩定时关机")
# Hidden behind its icon, as after a start at logon; the references as they were.
drv minimize "~鹭岩定时关机"
sleep 3
for p in TimedShutdown IdleWindow; do hidden[$p]=$(wakeups "${upid[$p]}"); done
sleep "$span"
for p in TimedShutdown IdleWindow; do hidden[$p]=$(($(wakeups "${upid[$p]}") - hidden[$p])); done
for p in "${programs[@]}"; do
    ms[$p]=$(median "$out/$p.ms")
    cpu[$p]=$(median "$out/$p.cpu")
    kb[$p]=$(median "$out/$p.kb")
done
# Per minute, from the span.
per_minute() { awk -v n="$1" -v s="$span" 'BEGIN {printf "%.1f", n * 60 / s}'; }
# wakes SWITCHES: wake-ups per minute, each costing what one of the bare window's once-a-second ticks does.
wakes() { awk -v n="$1" -v b="${wake[BareWindow]}" 'BEGIN {printf "%.1f", (b > 0 ? n * 60 / b : -1)}'; }

row() { printf '%-38s %14s %14s %14s %9s  %s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
verdict() { if awk "BEGIN { exit !($1) }"; then echo met; else echo "NOT MET"; fi; }
P=TimedShutdown B=BareWindow F=PlatformWindow
echo
echo "Under Wine: median of $runs starts each, then $span s of ticks shown and $span s hidden."
echo "Ratios: program / platform for start-up and memory, program / bare window for the ticks."
echo "Platform: the bare window with visual styles, a notification icon and a Chinese font."
row "Figure" "Program" "Bare window" "Platform" "Ratio" "Goal"
row "i686 release exe, stripped (bytes)" "$size_product" "$size_bare" "" "$(ratio "$size_product" "$size_bare")" \
    "<= 327680 bytes: $(verdict "$size_product <= 327680")"
row "start-up to window shown (ms)" "${ms[$P]}" "${ms[$B]}" "${ms[$F]}" "$(ratio "${ms[$P]}" "${ms[$F]}")" \
    "<= 1.1x platform: $(verdict "${ms[$P]} <= 1.1 * ${ms[$F]}")"
row "  CPU time of that start-up (ms)" "${cpu[$P]}" "${cpu[$B]}" "${cpu[$F]}" "$(ratio "${cpu[$P]}" "${cpu[$F]}")" ""
row "resident memory once shown (kB)" "${kb[$P]}" "${kb[$B]}" "${kb[$F]}" "+$((kb[$P] - kb[$F])) kB" \
    "<= platform + 3072 kB: $(verdict "${kb[$P]} <= ${kb[$F]} + 3072")"
row "CPU over $span s of ticks (ms)" "${ticks[$P]}" "${ticks[$B]}" "${ticks[$F]}" "$(ratio "${ticks[$P]}" "${ticks[$B]}")" \
    "<= 1.5x: $(verdict "${ticks[$P]} <= 1.5 * ${ticks[$B]}")"
row "context switches per minute, shown" "$(per_minute "${wake[$P]}")" "$(per_minute "${wake[$B]}")" \
    "$(per_minute "${wake[$F]}")" "" "idle window: $(per_minute "${wake[IdleWindow]}")"
row "  hidden behind the icon" "$(per_minute "${hidden[$P]}")" "" "" "" "idle window: $(per_minute "${hidden[IdleWindow]}")"
# Under Wine one timer tick costs a process several switches (the bare window wakes once a second):
# wake-ups are switches divided by what one of its ticks costs.
row "wake-ups per minute, hidden" "$(wakes "${hidden[$P]}")" "" "" "" \
    "<= idle window ($(wakes "${hidden[IdleWindow]}")) + 2: $(verdict "$(wakes "${hidden[$P]}") <= $(wakes "${hidden[IdleWindow]}") + 2")"
row "  shown" "$(wakes "${wake[$P]}")" "$(wakes "${wake[$B]}")" "$(wakes "${wake[$F]}")" "" ""
row "one tick's pure work" "$tick_ns ns" "" "" "" \
    "361 ns, 0 allocations: $tick_allocs allocations, $(verdict "$tick_allocs == 0")"
if [ "$gui_before" = "$gui_after" ] && [[ "$gui_before" != gdi=* ]]; then
    echo "GDI/USER objects of the program: $gui_before"
else
    echo "GDI/USER objects of the program before and after the ticks: $gui_before -> $gui_after"
fi
