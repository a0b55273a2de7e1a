# Helpers for end-to-end scenarios. A scenario is a bash function test_NAME in tests/e2e/scenarios/*.sh;
# it runs in a Wine session of its own (prefix, Xvfb display, wineserver) with the program installed
# at C:\TS\TimedShutdown.exe. It fails by calling `fail` or by any helper that fails.
set -uo pipefail
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$E2E_ROOT/scripts/lib/wine_env.sh"
TS_BUILD_ROOT=${TS_BUILD_ROOT:-$E2E_ROOT/build}
TS_WINE_TEMPLATE=${TS_WINE_TEMPLATE:-$TS_BUILD_ROOT/wine-template}
DRIVER_EXE="$TS_BUILD_ROOT/win64/driver.exe"
PROGRAM_EXE="$TS_BUILD_ROOT/win64/TimedShutdown.exe"
MAIN="~鹭岩定时关机"           # the main window, found by its caption
MSG_QUIT="是否退出?"          # caption of the close question
APP_PID=
APP_START=()
APP_WIN_DIR='C:\TS'

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# drv COMMAND ...: the end-to-end driver, inside this session's prefix. One driver serves the whole
# scenario (`driver serve`, started again after the wine server was ended): starting a Wine process for
# every question cost more of the machine than everything else a scenario does. The driver says why
# whenever a command fails.
DRV_PID=
DRV_ANSWER_LIMIT=150
drv_serve() {
    local in="$E2E_DIR/drv.in" out="$E2E_DIR/drv.out"
    [ -n "${DRV_IN:-}" ] && exec {DRV_IN}>&- {DRV_OUT}<&-
    rm -f "$in" "$out"
    mkfifo "$in" "$out"
    (cd "$E2E_DIR" && exec wine "$DRIVER_EXE" serve <"$in" >"$out" 2>/dev/null) &
    DRV_PID=$!
    exec {DRV_IN}>"$in" {DRV_OUT}<"$out"
}
drv() {
    local args=("${@//$'\n'/$'\x1e'}") joined= line out= status= try
    printf -v joined '%s\x1f' "${args[@]}"
    joined=${joined%$'\x1f'}
    for try in 1 2; do
        status=
        if [ -z "$DRV_PID" ] || ! kill -0 "$DRV_PID" 2>/dev/null; then drv_serve; fi
        # In a child: a driver that has just gone must not take this shell with it (SIGPIPE).
        (printf '%s\n' "$joined" >&"$DRV_IN") 2>/dev/null || { DRV_PID=; continue; }
        out=
        # A driver that never answers is a failure with its command named, not a scenario that hangs
        # until its limit with nothing said: no command waits longer than this for what it asks.
        while IFS= read -r -t "$DRV_ANSWER_LIMIT" line <&"$DRV_OUT" || {
            if [ $? -gt 128 ]; then
                kill "$DRV_PID" 2>/dev/null
                fail "the driver did not answer [$*] within $DRV_ANSWER_LIMIT s"
            fi
            false
        }; do
            line=${line%$'\r'}
            if [[ "$line" == $'\x01'* ]]; then
                status=${line#$'\x01'}
                break
            fi
            out+=$line$'\n'
        done
        [ -n "$status" ] && break
        echo "drv $1: the driver went away, again" >&2
        DRV_PID=
    done
    # Through a child: a reader that stops early (grep -q) must not turn into the driver's status.
    [ -n "$out" ] && cat <<<"${out%$'\n'}"
    return "${status:-1}"
}

expect_eq() {
    local actual=$1 expected=$2 what=${3:-value}
    [ "$actual" = "$expected" ] || fail "$what: expected [$expected], got [$actual]"
}
expect_contains() {
    local haystack=$1 needle=$2 what=${3:-text}
    [[ "$haystack" == *"$needle"* ]] || fail "$what: [$needle] not in [$haystack]"
}

# eventually SECONDS WHAT EXPECTED COMMAND...: COMMAND prints EXPECTED within SECONDS (read every 0.2 s),
# for a change the program makes in its own time; otherwise the scenario fails saying what it last read.
eventually() {
    local limit=$1 what=$2 expected=$3 got
    shift 3
    local deadline=$((SECONDS + limit))
    while got=$("$@" 2>/dev/null); [ "$got" != "$expected" ]; do
        [ $SECONDS -ge $deadline ] && fail "$what: expected [$expected] within $limit s, got [$got]"
        sleep 0.2
    done
}

# unix path of a C:\ path in this prefix
unix_path() { local p=${1#C:\\}; echo "$WINEPREFIX/drive_c/${p//\\//}"; }

# app_install [WINDIR]: copies the program into WINDIR (default C:\TS).
app_install() {
    APP_WIN_DIR=${1:-'C:\TS'}
    APP_DIR=$(unix_path "$APP_WIN_DIR")
    mkdir -p "$APP_DIR"
    cp "$PROGRAM_EXE" "$APP_DIR/TimedShutdown.exe"
}

# The program's own wall clock, apart from everyone else's: after program_clock, programs started next
# see the local time moved by what the file says, changed at any moment by clock_step (the tick count
# since the system started does not move). A time service's step of the clock, for one process.
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
program_clock() {
    E2E_CLOCK_FILE="$E2E_DIR/clock-offset"
    echo "${1:-+0}" >"$E2E_CLOCK_FILE"
}
# clock_step OFFSET: the program's clock now stands OFFSET seconds (+N or -N) from the real one.
clock_step() { echo "$1" >"$E2E_CLOCK_FILE"; }
# clock_step_told OFFSET: clock_step, then WM_TIMECHANGE to the main window as the time service sends it,
# once the program's clock has moved: the program reads its clock file again at most every two seconds
# (FAKETIME_CACHE_DURATION=1 keeps a reading up to that long), so told sooner it would aim by the old time.
clock_step_told() {
    clock_step "$1"
    sleep 2.5
    drv post "$MAIN" 30 0 0 || fail "main window gone"
}
# wine_program ARGS...: runs wine, with the program's own clock when one was set.
wine_program() {
    if [ -n "${E2E_CLOCK_FILE:-}" ]; then
        LD_PRELOAD=$FAKETIME_LIB FAKETIME_TIMESTAMP_FILE=$E2E_CLOCK_FILE FAKETIME_CACHE_DURATION=1 \
            FAKETIME_DONT_FAKE_MONOTONIC=1 exec wine "$@"
    fi
    exec wine "$@"
}

# app_start [ARGS...]: starts the program in the background; APP_PID is its process.
app_start() {
    APP_START=(app_start "$@")
    (cd "$E2E_DIR" && wine_program "$APP_WIN_DIR\\TimedShutdown.exe" "$@" >>"$E2E_DIR/program.log" 2>&1) &
    APP_PID=$!
}

# app_start_relay [ARGS...]: as app_start, with Wine's relay log of ExitWindowsEx and Shell_NotifyIconW
# (or of the functions RELAY_FUNCTIONS names) added to $E2E_DIR/relay.log (every start of a scenario in
# one log), and the size of every icon record sent (the systray channel). RELAY_DEBUG adds channels
# (+timestamp: each line starts with Wine's tick count, "1234.567:").
app_start_relay() {
    APP_START=(app_start_relay "$@")
    local functions=${RELAY_FUNCTIONS:-'user32.ExitWindowsEx;shell32.Shell_NotifyIconW'}
    wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d "$functions" /f >/dev/null 2>&1
    (cd "$E2E_DIR" && WINEDEBUG=-all,+relay,+systray${RELAY_DEBUG:+,$RELAY_DEBUG} wine_program "$APP_WIN_DIR\\TimedShutdown.exe" "$@" >>"$E2E_DIR/relay.log" 2>&1) &
    APP_PID=$!
}

# The countdowns whose showing seen_to_made reads the relay log for (note_countdown), and the relay
# log's stamps: RELAY_DEBUG=+timestamp with ShowWindow among RELAY_FUNCTIONS.
COUNTDOWN_HANDLES=" "
# note_countdown: the countdown showing now is one whose showing the relay log is read for.
note_countdown() {
    local handle
    handle=$(drv wait "$COUNTDOWN" 1000) || fail "no countdown window"
    COUNTDOWN_HANDLES+="$((handle)) "
}

# seen_to_made: a line per request in the relay log (ExitWindowsEx): the milliseconds from the last return
# of ShowWindow(countdown, SW_SHOWNOACTIVATE) before it, when its countdown had become visible; "unseen"
# where none came before it. A return names no window: it is the one of the call its thread made last.
# No scenario that reads it brings back a countdown set aside, so the last showing before a request is the one
# that announced it.
seen_to_made() {
    local line t thread shown= calling=" "
    while IFS= read -r line; do
        [[ "$line" =~ ^\ *([0-9]+)\.([0-9]{3}):([0-9a-f]+):(Call|Ret)\ +user32\.(ShowWindow|ExitWindowsEx)\(([0-9a-f]*),?([0-9a-f]*) ]] ||
            continue
        t=$((10#${BASH_REMATCH[1]} * 1000 + 10#${BASH_REMATCH[2]}))
        thread=${BASH_REMATCH[3]}
        case ${BASH_REMATCH[4]}.${BASH_REMATCH[5]} in
        Call.ShowWindow)
            [[ "$COUNTDOWN_HANDLES" == *" $((16#${BASH_REMATCH[6]})) "* ]] && [ $((16#${BASH_REMATCH[7]})) = 4 ] &&
                calling+="$thread "
            ;;
        Ret.ShowWindow)
            [[ "$calling" == *" $thread "* ]] && shown=$t && calling=${calling/ $thread / }
            ;;
        Call.ExitWindowsEx) if [ -n "$shown" ]; then echo $((t - shown)); else echo unseen; fi ;;
        esac
    done < <(grep -aE 'user32\.(ShowWindow|ExitWindowsEx)\(' "$E2E_DIR/relay.log")
}

# expect_a_minute_seen COUNT: the relay log holds COUNT requests, each made 60.0 s or more after its
# countdown became visible.
expect_a_minute_seen() {
    local gaps gap
    gaps=$(seen_to_made)
    expect_eq "$(grep -c . <<<"$gaps")" "$1" "requests in the relay log"
    for gap in $gaps; do
        [ "$gap" != unseen ] && [ "$gap" -ge 60000 ] ||
            fail "a request made $gap ms after its countdown became visible; the relay log's countdown and requests:
$(grep -aE -A1 'ShowWindow\([0-9a-f]+,0*4\)|ExitWindowsEx\(' "$E2E_DIR/relay.log" | tail -12)"
    done
    echo "    (made $(tr '\n' ' ' <<<"$gaps")ms after the countdown showed)"
}

# second_start [ARGS...]: the program started again while a copy runs; returns once that second copy has
# ended by itself, and fails when it has not within 20 seconds.
second_start() {
    (cd "$E2E_DIR" && timeout 20 wine "$APP_WIN_DIR\\TimedShutdown.exe" "$@" >>"$E2E_DIR/program.log" 2>&1) ||
        fail "the copy started again did not end by itself"
}
# copies: how many copies of the program run.
copies() { drv processes TimedShutdown.exe; }

app_running() { [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; }

# wait_exit SECONDS: the program's process ends within SECONDS.
wait_exit() {
    local deadline=$((SECONDS + ${1:-10}))
    while app_running; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.2
    done
    wait "$APP_PID" 2>/dev/null
    return 0
}

# answer CAPTION BUTTONID: presses a button of the message box once it shows; fails where it does not.
answer() { drv answer "$1" "$2" >/dev/null || fail "no message box [$1] to answer"; }

# app_quit: closes the main window, answers the question with OK, and the program ends.
app_quit() {
    drv close "$MAIN" || fail "main window gone before closing it"
    answer "$MSG_QUIT" 1
    wait_exit 30 || fail "program did not end after OK in the close question"
}

# main_wait [MS]: the main window appears within MS (default 60 s) of this call. Under load Wine now and
# then loses a process start; when no copy of the program is in the session at all half way, the last
# start is made once more (and said in the log), and that start gets the whole time again.
main_wait() {
    local limit=${1:-60000}
    drv wait "$MAIN" $((limit / 2)) >/dev/null && return 0
    if [ "$(copies)" = 0 ] && [ ${#APP_START[@]} -gt 0 ]; then
        echo "    (the program's start was lost; started again)"
        "${APP_START[@]}"
        drv wait "$MAIN" "$limit" >/dev/null && return 0
        fail "main window did not appear within $((limit / 1000)) s of the program's second start"
    fi
    drv wait "$MAIN" $((limit / 2)) >/dev/null && return 0
    fail "main window did not appear within $((limit / 1000)) s of the program's start"
}

# ini_write: the settings file from standard input (UTF-8 text, lines end in CRLF), in code page 936.
ini_write() { sed 's/$/\r/' | iconv -f UTF-8 -t CP936 >"$APP_DIR/timer.ini"; }
# ini_read: the settings file as UTF-8, CRs kept.
ini_read() { iconv -f CP936 -t UTF-8 "$APP_DIR/timer.ini"; }

screenshot() { import -window root "$E2E_DIR/${1:-screen}.png" 2>/dev/null || true; }
# window_screenshot NAME WINDOW: only that window (its frame included), cut out of the screen.
window_screenshot() {
    local l t r b
    read -r l t r b < <(drv rect "$2") || return 0
    import -window root -crop "$((r - l))x$((b - t))+$l+$t" +repage "$E2E_DIR/$1.png" 2>/dev/null || true
}

e2e_run() {
    local fn=$1 lang=$2
    E2E_DIR=$3
    # The screen as a failed scenario left it, for its report.
    trap 'status=$?; [ $status -eq 0 ] || screenshot last; ts_session_end' EXIT
    ts_session_start "$E2E_DIR" "$lang" || fail "no Wine session"
    # Starts this prefix's wineserver and desktop before the scenario's first step.
    timeout 90 wine "$DRIVER_EXE" windows >/dev/null 2>&1 || timeout 90 wine "$DRIVER_EXE" windows >/dev/null 2>&1 ||
        fail "Wine did not start its desktop within 90 s, twice"
    app_install
    "$fn"
    echo "    (the scenario ended $SECONDS s after its session began; the session ends now)"
}

# tray_click [1|3]: a real mouse click on the program's notification icon, the rightmost one in
# Wine's taskbar, once the taskbar holds it.
tray_point() {
    local l t r b
    drv icon "$MAIN" 10000 || fail "the program's notification icon is not in the taskbar within 10 s"
    read -r l t r b < <(drv rect class:Shell_TrayWnd) || fail "no taskbar"
    echo "$((r - 9)) $(((t + b) / 2))"
}
tray_click() {
    local x y
    read -r x y < <(tray_point)
    xdotool mousemove "$x" "$y" click "${1:-1}"
}
# tray_tip: hovers over the icon and prints the tooltip that shows (a balloon still showing is a tooltip
# too; the tip is the one that is not a notice).
tray_tip() {
    local x y shown
    read -r x y < <(tray_point)
    xdotool mousemove 0 0
    sleep 0.3
    xdotool mousemove "$x" "$y"
    shown=$(drv tip - 3000) || return 1
    echo "${shown#*$'\t'}"
}

# minute_safe: returns once at least SECONDS (default 8) remain in the current minute, so a schedule
# written for "this minute" is still due when the program's first tick comes.
minute_safe() {
    local need=${1:-8} s
    s=$(date +%S)
    s=$((10#$s))
    if [ $((60 - s)) -lt "$need" ]; then sleep $((60 - s + 1)); fi
}
now_hm() { date -d "${1:-now}" +%H:%M; }
now_date() { date -d "${1:-now}" +%Y-%m-%d; }

# session_dpi DPI: this session's Wine at DPI (Wine's LogPixels), as after a user changes the display's
# scale and logs on again: Wine and its desktop start afresh, and programs started next lay out at DPI.
session_dpi() {
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || return 1
    wineserver -w
    drv windows >/dev/null
}
# twips_px DPI TWIPS: pixels at DPI, rounded as the program rounds them.
twips_px() { echo $(( ($2 * $1 + 720) / 1440 )); }

# relay_calls NAME: the relay log's calls of NAME (e.g. user32.ExitWindowsEx), one per line.
relay_calls() { grep -o "Call $1([^)]*)" "$E2E_DIR/relay.log" 2>/dev/null; }

# schedule_file SECTION_KEY=VALUE...: a settings file with both sections, every key empty but those given.
schedule_file() {
    local -A given=()
    local kv
    for kv in "$@"; do given[${kv%%=*}]=${kv#*=}; done
    local section verb key
    for section in 关机 重启; do
        verb=$section
        echo "[$section]"
        for key in "定时${verb}日期" "定时${verb}时间" "每天定时${verb}" "每周定时${verb}周几" "每周定时${verb}时间" \
            "每月定时${verb}日期" "每月定时${verb}时间" "每次开机X分钟${verb}"; do
            echo "$key=${given[$key]:-}"
        done
    done
}

# sleep_section KEY=VALUE...: the sleep section, its eight schedule keys empty but those given, then any
# other key given (睡眠方式, say) in the order given. Follows schedule_file for a file of all three.
sleep_section() {
    local -A given=()
    local kv key extra=()
    local keys=(定时睡眠日期 定时睡眠时间 每天定时睡眠 每周定时睡眠周几 每周定时睡眠时间 每月定时睡眠日期 每月定时睡眠时间
        每次开机X分钟睡眠)
    for kv in "$@"; do
        given[${kv%%=*}]=${kv#*=}
        [[ " ${keys[*]} " == *" ${kv%%=*} "* ]] || extra+=("$kv")
    done
    echo "[睡眠]"
    for key in "${keys[@]}"; do echo "$key=${given[$key]:-}"; done
    for kv in "${extra[@]}"; do echo "$kv"; done
}

# client_rect WIN ID: a control's rectangle in its window's client area, "left top right bottom" in
# pixels. The window's frame is taken as equally wide left, right and below, as a caption and a fixed
# border make it.
client_rect() {
    local l t r b w h cl ct border
    read -r l t r b < <(drv rect "$1") || return 1
    read -r w h < <(drv client "$1") || return 1
    border=$(((r - l - w) / 2))
    cl=$((l + border))
    ct=$((b - border - h))
    read -r l t r b < <(drv rect "$1" "$2") || return 1
    echo "$((l - cl)) $((t - ct)) $((r - cl)) $((b - ct))"
}
# twips_rect DPI LEFT TOP WIDTH HEIGHT: that rectangle of a layout in twips as the program places it in
# pixels, "left top right bottom".
twips_rect() {
    local l t
    l=$(twips_px "$1" "$2")
    t=$(twips_px "$1" "$3")
    echo "$l $t $((l + $(twips_px "$1" "$4"))) $((t + $(twips_px "$1" "$5")))"
}

# The reason every request gives: planned, of the kind "other" (SHTDN_REASON_FLAG_PLANNED).
SHUTDOWN_REASON=80000000
# expect_fired MODE: the program asked for exactly one ExitWindowsEx with MODE, and ended with the session,
# its icon removed.
expect_fired() {
    local mode=$1
    wait_exit 30 || fail "program did not end after its schedule fired"
    local calls
    calls=$(relay_calls user32.ExitWindowsEx)
    expect_eq "$calls" "Call user32.ExitWindowsEx($mode,$SHUTDOWN_REASON)" "ExitWindowsEx calls"
    relay_calls shell32.Shell_NotifyIconW | grep -q '^Call shell32.Shell_NotifyIconW(00000002,' ||
        fail "notification icon not deleted"
}

# The notice before a request ------------------------------------------------------------------
NOTICE_TITLE="松汐定时关机"   # the balloon's title and the countdown's caption
NOTICE_CLICK=0x405            # NIN_BALLOONUSERCLICK
# The countdown window and its buttons.
COUNTDOWN="class:TimedShutdown.Countdown"
COUNTDOWN_CANCEL=101
COUNTDOWN_PUT_OFF=102
COUNTDOWN_GO_AHEAD=103

# notice_minute [SECONDS]: returns once at least SECONDS (default 30) remain in this minute, and sets
# NOTICE_HM to the next minute (hh:mm) and NOTICE_EPOCH to its first second: a schedule written for
# NOTICE_HM is announced at the program's first tick and fires when NOTICE_EPOCH comes.
notice_minute() {
    local need=${1:-30} now
    now=$(date +%s)
    [ $((60 - now % 60)) -lt "$need" ] && sleep $((60 - now % 60))
    now=$(date +%s)
    NOTICE_EPOCH=$(((now / 60 + 1) * 60))
    NOTICE_HM=$(date -d "@$NOTICE_EPOCH" +%H:%M)
}

# expect_balloon TEXT: Wine's notification area shows a balloon with TEXT within 20 seconds.
expect_balloon() {
    drv tip "$1" 20000 >/dev/null ||
        fail "no balloon [$1]; visible tooltips: [$(drv windows | awk -F'\t' '$2 == "tooltips_class32" && $3 ~ /visible=1/ {print $5}')]"
}

# balloon_click: a click on the balloon as the shell delivers it, the icon's callback message.
balloon_click() { drv post "$MAIN" 2025 0 "$NOTICE_CLICK" || fail "main window gone"; }

# balloon_handle TEXT: the window of the balloon showing TEXT, empty when none shows. Wine makes a new
# window for every balloon the program sends, so a second notice of the same text has another handle.
balloon_handle() {
    local shown
    shown=$(drv tip "$1" 0 2>/dev/null) && echo "${shown%%$'\t'*}"
    return 0
}

# expect_countdown VERB HH:MM [locked]: within 30 seconds the countdown window shows, on top,
# "将于 HH:MM VERB" (HH:MM may be two minutes "hh:mm|hh:mm", either will do), the seconds left and, unless
# "locked" says an administrator forbids a cancel, its three buttons. COUNTDOWN_SEEN_AT is the second it
# was first seen showing.
expect_countdown() {
    local alternatives=() hm hms shown
    IFS='|' read -ra hms <<<"$2"
    for hm in "${hms[@]}"; do alternatives+=("将于 $hm $1"); done
    drv visible "$COUNTDOWN" 30000 >/dev/null || fail "no countdown [将于 $2 $1] within 30 s"
    COUNTDOWN_SEEN_AT=$(date +%s)
    shown=$(IFS='|'; drv until "$COUNTDOWN" 201 "${alternatives[*]}" 5000) ||
        fail "no countdown [将于 $2 $1] within 5 s of its window; it shows [$(drv text "$COUNTDOWN" 201)]"
    [[ "$(drv text "$COUNTDOWN" 202)" =~ ^还有\ [0-9]+\ 秒$|^还有\ [0-9]+\ 分\ [0-9]{2}\ 秒$ ]] ||
        fail "countdown without its time left: [$(drv text "$COUNTDOWN" 202)]"
    [[ "$(drv state "$COUNTDOWN")" == *topmost=1* ]] || fail "the countdown is not on top"
    local controls
    controls=$(drv controls "$COUNTDOWN")
    if [ "${3:-}" = locked ]; then
        expect_contains "$(drv text "$COUNTDOWN" 203)" "此定时由管理员设置，不能取消。" "countdown hint"
        grep -P '^10[123]\t' <<<"$controls" | grep -q 'visible=1' && fail "a locked countdown offers a choice"
    else
        grep -P '^101\t.*visible=1.*\t取消本次$' <<<"$controls" >/dev/null || fail "no 取消本次: $controls"
        grep -P '^102\t.*visible=1.*\t推迟 10 分钟$' <<<"$controls" >/dev/null || fail "no 推迟 10 分钟: $controls"
        grep -P "^103\t.*visible=1.*\t照常$1\$" <<<"$controls" >/dev/null || fail "no 照常$1: $controls"
    fi
    return 0
}

# put_off_shown VERB HH:MM: the countdown of that request shows; brought in front, it is put off, and goes.
put_off_shown() {
    expect_countdown "$1" "$2"
    balloon_click
    countdown_press "$COUNTDOWN_PUT_OFF"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 推迟"
}
# countdown_press ID: presses a button of the countdown, as a click does.
countdown_press() { drv press "$COUNTDOWN" "$1" || fail "no countdown to press $1 on"; }

# no_countdown [ms]: no countdown shows within ms (default 2000).
no_countdown() {
    drv visible "$COUNTDOWN" "${1:-2000}" >/dev/null 2>&1 && fail "a countdown showed: $(drv text "$COUNTDOWN" 201)"
    return 0
}

# minutes_near EPOCH: the minute of EPOCH and of three seconds later, "hh:mm|hh:mm": the minute a request
# announced at EPOCH's tick is made in, which that tick may miss by a moment.
minutes_near() { echo "$(epoch_hm "$1")|$(epoch_hm $(($1 + 3)))"; }

# minute_index EPOCH: the minute of EPOCH as the program numbers local minutes (since 1970-01-01 00:00).
minute_index() {
    local z offset
    z=$(date -d "@$1" +%z)
    offset=$(((10#${z:1:2} * 3600 + 10#${z:3:2} * 60)))
    [ "${z:0:1}" = - ] && offset=$((-offset))
    echo $((($1 + offset) / 60))
}

# epoch_hm EPOCH: the local minute of EPOCH as hh:mm.
epoch_hm() { date -d "@$1" +%H:%M; }

day_seconds() { awk -F: '{print $1 * 3600 + $2 * 60 + $3}' <<<"$1"; }

# day_word EPOCH: the day of EPOCH as the icon's tip names it: 今天, 明天, or 12月24日 周四 (with the year
# when it is not this year).
day_word() {
    local day today names=(周日 周一 周二 周三 周四 周五 周六)
    day=$(date -d "@$1" +%F)
    today=$(date +%F)
    if [ "$day" = "$today" ]; then echo 今天
    elif [ "$day" = "$(date -d "$today + 1 day" +%F)" ]; then echo 明天
    elif [ "${day:0:4}" = "${today:0:4}" ]; then echo "$(date -d "@$1" +%-m月%-d日) ${names[$(date -d "@$1" +%w)]}"
    else echo "$(date -d "@$1" +%Y年%-m月%-d日) ${names[$(date -d "@$1" +%w)]}"
    fi
}

# dialog_save 关机|重启 N TEXTID=TEXT...: in that action's settings dialog, CheckN ticked, the fields
# (2000 + N for TextN) filled, saved with 确定.
dialog_save() {
    local button=1004 title="定时关机 - 设置" check=$2
    [ "$1" = 重启 ] && { button=1007; title="定时重启 - 设置"; }
    shift 2
    drv click "$MAIN" "$button"
    drv wait "$title" 20000 >/dev/null || fail "dialog $title did not open"
    drv check "$title" $((2100 + check)) 1 || fail "box $check did not tick"
    drv fill "$title" "$@" || fail "could not fill $*"
    drv click "$title" 2302
    drv gone "$title" 10000 || fail "确定 did not close the dialog"
}
# dialog_set_boot_minutes 关机|重启 MINUTES: the minutes-after-start schedule on with MINUTES, saved.
dialog_set_boot_minutes() { dialog_save "$1" 5 "2009=$2"; }
