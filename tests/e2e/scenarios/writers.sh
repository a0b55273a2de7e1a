# The settings file's writers: commands at once, a command beside an open dialog, a command from another
# folder. Every value lies an hour or more ahead, so no request is announced while a scenario runs.
FORM2="定时关机 - 设置"
OK=2302
C() { echo $((2100 + $1)); }

# in_minutes N: "yyyy-mm-dd hh:mm" of the first whole minute at least N minutes from now.
in_minutes() { date -d "@$((($(date +%s) / 60 + 1 + $1) * 60))" '+%Y-%m-%d %H:%M'; }
# one_off_file SECTION: the file's one-off of that section (关机 or 重启) as "yyyy-mm-dd hh:mm".
one_off_file() {
    local text
    text=$(ini_read | tr -d '\r' | sed -n "/^\[$1\]/,/^\[/p")
    echo "$(sed -n "s/^定时$1日期=//p" <<<"$text") $(sed -n "s/^定时$1时间=//p" <<<"$text")"
}
# in_file KEY: the value of KEY in the settings file.
in_file() { ini_read | tr -d '\r' | sed -n "s/^$1=//p"; }
# command_at ARGS...: the program run as a command while a copy runs; its exit code. Under load Wine now
# and then loses a process start (it never runs); a command that did not end in 30 seconds is run once
# more, and said so in the log.
command_at() {
    local status=0
    (cd "$E2E_DIR" && timeout 30 wine "$APP_WIN_DIR\\TimedShutdown.exe" "$@" >>"$E2E_DIR/program.log" 2>&1) || status=$?
    [ "$status" = 124 ] || return "$status"
    echo "    (the command [$*] did not end; run again)"
    (cd "$E2E_DIR" && timeout 30 wine "$APP_WIN_DIR\\TimedShutdown.exe" "$@" >>"$E2E_DIR/program.log" 2>&1)
}

# "/关机 N" and "/重启 M" started together, five rounds: both end with 0 and both one-offs are in the
# file and in the running copy's lists; nothing acknowledged is lost.
test_writers_two_commands_at_once_lose_nothing() {
    schedule_file | ini_write
    app_start /s
    main_wait
    local round shutdown restart a b
    for round in 1 2 3 4 5; do
        minute_safe 25
        command_at /关机 $((90 + round)) &
        a=$!
        command_at /重启 $((30 + round)) &
        b=$!
        wait "$a" || fail "round $round: /关机 did not end with 0"
        wait "$b" || fail "round $round: /重启 did not end with 0"
        shutdown=$(in_minutes $((90 + round)))
        restart=$(in_minutes $((30 + round)))
        local got_s got_r
        got_s=$(one_off_file 关机)
        got_r=$(one_off_file 重启)
        # Written within the minute before the reading above: one minute earlier at most.
        [ "$got_s" = "$shutdown" ] || [ "$got_s" = "$(date -d "$shutdown 1 minute ago" '+%Y-%m-%d %H:%M')" ] ||
            fail "round $round: shutdown one-off [$got_s], expected about [$shutdown]"
        [ "$got_r" = "$restart" ] || [ "$got_r" = "$(date -d "$restart 1 minute ago" '+%Y-%m-%d %H:%M')" ] ||
            fail "round $round: restart one-off [$got_r], expected about [$restart]"
        expect_eq "$(drv lines "$MAIN" 1005 | head -1)" "$got_s      (定时关机)" "round $round: shutdown list"
        expect_eq "$(drv lines "$MAIN" 1008 | head -1)" "$got_r      (定时重启)" "round $round: restart list"
    done
    expect_eq "$(copies)" 1 "copies"
}

# The shutdown settings open; "/关机 90" sets a one-off underneath; the user ticks 每天定时关机 and presses
# 确定: both are in the file. Then a one-off typed in the dialog while a command sets another: 确定 asks,
# and 否 keeps the command's.
test_writers_an_open_dialog_keeps_what_a_command_wrote() {
    schedule_file 每天定时关机=22:00 | ini_write
    app_start
    main_wait
    drv click "$MAIN" 1004
    drv visible "$FORM2" 20000 >/dev/null || fail "dialog did not open"
    command_at /关机 90 || fail "/关机 90 did not end with 0"
    local set
    set=$(one_off_file 关机)
    [ "$set" != " " ] || fail "the command wrote no one-off"
    drv click "$FORM2" "$(C 3)"
    drv click "$FORM2" $OK
    drv gone "$FORM2" 10000 || fail "the dialog did not close after 确定"
    expect_eq "$(one_off_file 关机)" "$set" "the command's one-off after 确定"
    expect_eq "$(in_file 每天定时关机)" "22:00" "the daily time nobody touched"
    expect_eq "$(in_file 每周定时关机时间)" "23:00" "the weekly row ticked in the dialog"
    expect_eq "$(drv lines "$MAIN" 1005 | head -1)" "$set      (定时关机)" "list"

    # A row touched in the dialog and changed underneath: the user is asked.
    drv click "$MAIN" 1004
    drv visible "$FORM2" 20000 >/dev/null || fail "dialog did not open again"
    drv click "$FORM2" "$(C 2)"
    command_at /关机 120 || fail "/关机 120 did not end with 0"
    local second
    second=$(one_off_file 关机)
    drv click "$FORM2" "$(C 1)"
    drv click "$FORM2" $OK
    local box
    box=$(drv msgbox "$FORM2" 20000) || fail "no question about the one-off changed underneath"
    expect_contains "$box" "“设定关机时间”，现在是$second" "the question"
    window_screenshot conflict class:#32770
    answer "$FORM2" 7
    drv gone "$FORM2" 10000 || fail "the dialog did not close after 否"
    expect_eq "$(one_off_file 关机)" "$second" "the command's one-off after 否"
    expect_eq "$(in_file 每天定时关机)" "" "the daily row unticked in the dialog"
}

# A copy unpacked in another folder is run as a command while the program runs from C:\TS: it says where
# the running copy is, ends with 1 and writes nothing in either folder.
test_writers_a_command_from_another_folder_is_refused() {
    schedule_file | ini_write
    local original other
    original=$(od -An -tx1 "$APP_DIR/timer.ini")
    other="$WINEPREFIX/drive_c/TS2"
    mkdir -p "$other"
    cp "$APP_DIR/TimedShutdown.exe" "$other/"
    app_start /s
    main_wait
    (cd "$E2E_DIR" && timeout 30 wine 'C:\TS2\TimedShutdown.exe' /关机 5 >>"$E2E_DIR/program.log" 2>&1) &
    local pid=$! box
    box=$(drv msgbox 松汐定时关机 20000) || fail "no message from the command in C:\\TS2"
    expect_contains "$box" 'C:\TS' "the message names the running copy's folder"
    window_screenshot other-folder class:#32770
    answer 松汐定时关机 1
    wait "$pid" && fail "the command from C:\\TS2 ended with success"
    [ -e "$other/timer.ini" ] && fail "a settings file was written in C:\\TS2"
    expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$original" "C:\\TS\\timer.ini"
    expect_eq "$(drv lines "$MAIN" 1005)" "" "the running copy's list"
    expect_eq "$(copies)" 1 "copies"
}

# The night the clocks go back in New York (1 November 2026, 02:00 EDT -> 01:00 EST): "/关机 60" at
# 01:40:20 in the first pass names 01:41 in the second. The first 01:41 goes by with nothing; the
# countdown comes at the second 01:40 and the request at the second 01:41, an hour and a minute after the
# command. The program's and the command's clocks are set there (libfaketime) in that zone.
test_writers_an_hour_from_now_across_the_clock_going_back() {
    export TZ=America/New_York
    schedule_file | ini_write
    local first second
    first=$(date -d '2026-11-01 05:40:20 UTC' +%s)   # 01:40:20 EDT, the first pass
    second=$(date -d '2026-11-01 06:40:15 UTC' +%s)  # 01:40:15 EST, the second
    # offset_to EPOCH: the clock file's offset, signed, that puts the program's clock at EPOCH.
    offset_to() { printf '%+d' $(($1 - $(date +%s))); }
    program_clock "$(offset_to "$first")"
    app_start_relay /s
    main_wait
    (cd "$E2E_DIR" && wine_program "$APP_WIN_DIR\\TimedShutdown.exe" /关机 60 >>"$E2E_DIR/program.log" 2>&1) ||
        fail "/关机 60 did not end with 0"
    expect_eq "$(in_file 定时关机日期) $(in_file 定时关机时间)" "2026-11-01 01:41" "the one-off written"
    expect_eq "$(in_file 定时关机夏令时)" "2026-11-01 01:41 第二次" "the pass written beside it"
    # The first 01:41 comes and goes.
    clock_step_told "$(offset_to $((first + 45)))"
    no_countdown 4000
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx at the first 01:41"
    # The clock goes back an hour: the second 01:40, then the second 01:41.
    clock_step_told "$(offset_to "$second")"
    expect_countdown 关机 01:41
    local deadline=$((SECONDS + 90))
    until [ -n "$(relay_calls user32.ExitWindowsEx)" ]; do
        [ $SECONDS -ge $deadline ] && fail "no request at the second 01:41"
        sleep 1
    done
}
