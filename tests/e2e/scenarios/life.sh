# The life of one request, from its notice to its end, where it changes state: another window over its
# countdown, 照常 and a wake, a process that stood still, Windows back inside the minute a restart was
# made in, a clock a day away and back, a request Windows did not take. Each waits for a minute to begin.

# counts_a_whole_minute_again EPOCH WHAT: the countdown shows again after WHAT, which happened at EPOCH,
# with a whole minute left then: its seconds left are 60 less what has gone by since (a second's slack).
counts_a_whole_minute_again() {
    drv visible "$COUNTDOWN" 10000 || fail "no countdown within 10 s of $2"
    local left read_at
    left=$(drv text "$COUNTDOWN" 202)
    read_at=$(date +%s)
    [[ "$left" =~ ^还有\ ([0-9]+)\ 秒$ ]] || fail "not a whole minute after $2: $left"
    [ "${BASH_REMATCH[1]}" -le 60 ] && [ "${BASH_REMATCH[1]}" -ge $((59 - (read_at - $1))) ] ||
        fail "not a whole minute after $2: $left, $((read_at - $1)) s after it"
}

# made_a_minute_after EPOCH MODE WHAT: the request (ExitWindowsEx with MODE) is made, a whole minute or
# more after EPOCH, when WHAT happened.
made_a_minute_after() {
    wait_exit 100 || fail "no request"
    local ended
    ended=$(date +%s)
    [ "$ended" -ge $(($1 + 59)) ] || fail "made $((ended - $1)) s after $3"
    expect_fired "$2"
}

# A top-most window of another program shown over the countdown: the countdown is in front again within
# two seconds. 照常 then sets it aside; a wake from sleep brings it back with a whole minute to go, and
# nothing is made sooner than a minute after the wake.
test_life_countdown_stays_in_front_and_comes_back_after_a_wake() {
    schedule_file | ini_write
    app_start_relay /s
    main_wait
    notice_minute 50
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    app_reload
    expect_countdown 关机 "$NOTICE_HM"
    local l t r b i
    read -r l t r b < <(drv rect "$COUNTDOWN") || fail "no countdown"
    (cd "$E2E_DIR" && exec wine "$DRIVER_EXE" topmost 遮挡 $((l - 20)) $((t - 20)) $((r + 20)) $((b + 20)) >/dev/null 2>&1) &
    drv visible 遮挡 30000 >/dev/null || fail "no window to cover the countdown within 30 s"
    # In front again at the next tick or two; a busy machine may add a few seconds.
    local deadline=$((SECONDS + 5))
    until drv above "$COUNTDOWN" 遮挡 >/dev/null 2>&1; do
        [ $SECONDS -le $deadline ] || fail "the countdown stayed under a top-most window 5 s after it showed"
        sleep 0.1
    done
    screenshot covered
    drv close 遮挡
    countdown_press "$COUNTDOWN_GO_AHEAD"
    drv hidden "$COUNTDOWN" 5000 || fail "照常 left the countdown up"
    [ "$(date +%s)" -lt $((NOTICE_EPOCH - 10)) ] || fail "too late to wake inside the notice"
    # WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC: awake again, the countdown before the sleep was seen by
    # nobody.
    drv post "$MAIN" 0x218 0x12 0 || fail "main window gone"
    local woke
    woke=$(date +%s)
    counts_a_whole_minute_again "$woke" "the wake"
    made_a_minute_after "$woke" 00000008 "the wake"
}

# The program stood still in its countdown (stopped, as Windows may stop a desktop program while the
# screen is off) and went on 20 seconds into the request's minute: the countdown starts again with a whole
# minute, and the request is made a minute after it went on, not at once.
test_life_a_process_that_stood_still_counts_a_whole_minute_again() {
    schedule_file | ini_write
    app_start_relay /s
    main_wait
    notice_minute 40
    schedule_file "每天定时重启=$NOTICE_HM" | ini_write
    app_reload
    expect_countdown 重启 "$NOTICE_HM"
    grep -q 'TimedShutdown.exe' "/proc/$APP_PID/cmdline" 2>/dev/null || fail "no process to stop"
    kill -STOP "$APP_PID"
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 20)) ]; do sleep 0.5; done
    kill -CONT "$APP_PID"
    local resumed
    resumed=$(date +%s)
    sleep 3
    app_running || fail "made as soon as it went on"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls right after it went on"
    counts_a_whole_minute_again "$resumed" "it went on"
    made_a_minute_after "$resumed" 00000002 "it went on"
}

# A daily restart is made, and Windows is back and the logon entry starts the program inside the same
# minute: the request is in the user's record as made, so it is neither announced nor made again.
test_life_a_restart_made_is_not_made_again_inside_its_minute() {
    schedule_file | ini_write
    app_start_relay /s
    main_wait
    notice_minute 50
    schedule_file "每天定时重启=$NOTICE_HM" | ini_write
    app_reload
    expect_countdown 重启 "$NOTICE_HM"
    wait_exit 100 || fail "no request"
    expect_fired 00000002
    [ "$(date +%s)" -lt $((NOTICE_EPOCH + 45)) ] || fail "too late to start again inside the minute"
    expect_contains "$(drv regvalue 'HKCU\Software\松汐定时关机\取消与推迟' 重启)" "M$(minute_index "$NOTICE_EPOCH")/" \
        "the record of the request made"
    : >"$E2E_DIR/relay.log"
    app_start_relay /s
    main_wait
    no_countdown 8000
    app_running || fail "the restart was made a second time"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls after the start inside the minute"
    app_quit
}

# A cancel, then the clock 26 hours ahead (a wrong time sync) and back: the cancel is kept a day of real
# time, whatever the clock says, so the request is not announced or made when its minute comes again.
test_life_a_cancel_outlives_the_clock_going_a_day_away_and_back() {
    schedule_file | ini_write
    program_clock +0
    app_start_relay /s
    main_wait
    notice_minute 40
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    app_reload
    expect_countdown 关机 "$NOTICE_HM"
    countdown_press "$COUNTDOWN_CANCEL"
    drv gone "$COUNTDOWN" 10000 || fail "the countdown stayed 10 s after 取消本次"
    clock_step_told +93600
    sleep 2
    clock_step_told +0
    [ "$(date +%s)" -lt $((NOTICE_EPOCH)) ] || fail "the clock came back after the cancelled minute began"
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 8)) ]; do
        drv visible "$COUNTDOWN" 0 >/dev/null 2>&1 && fail "announced again: $(drv text "$COUNTDOWN" 201)"
        sleep 1
    done
    app_running || fail "the cancelled request was made"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    expect_contains "$(drv regvalue 'HKCU\Software\松汐定时关机\取消与推迟' 关机)" "C$(minute_index "$NOTICE_EPOCH")/" \
        "the cancel in the record"
    app_quit
}

# Windows does not take the shutdown (here it cannot start what ends the session): its message waits for
# 确定, and meanwhile the restart a minute later is announced and asked for as usual.
test_life_a_request_windows_did_not_take_holds_up_no_schedule() {
    schedule_file | ini_write
    # Wine's ExitWindowsEx starts wineboot to end the session: a folder in its place, and it fails. The
    # prefix's files are links to the template's, so the link goes and the template stays as it was.
    local boot="$WINEPREFIX/drive_c/windows/system32/wineboot.exe"
    rm -f "$boot" && mkdir "$boot" || fail "could not take wineboot away"
    app_start_relay /s
    main_wait
    notice_minute 35
    local second=$((NOTICE_EPOCH + 60))
    schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$(epoch_hm "$second")" | ini_write
    app_reload
    expect_countdown 关机 "$NOTICE_HM"
    drv msgbox 定时关机 90000 >/dev/null || fail "no message about the request Windows did not take"
    expect_contains "$(drv msgbox 定时关机)" "Windows 没有接受关机请求" "the message"
    expect_countdown 重启 "$(epoch_hm "$second")"
    drv msgbox 定时关机 0 >/dev/null || fail "the message went before its 确定"
    local deadline=$((SECONDS + 100))
    until [ "$(relay_calls user32.ExitWindowsEx | wc -l)" -ge 2 ]; do
        [ $SECONDS -lt $deadline ] || fail "the restart was not asked for while the message waited"
        sleep 0.5
    done
    expect_eq "$(relay_calls user32.ExitWindowsEx | tr '\n' ' ')" \
        "Call user32.ExitWindowsEx(00000008,$SHUTDOWN_REASON) Call user32.ExitWindowsEx(00000002,$SHUTDOWN_REASON) " \
        "ExitWindowsEx calls"
    app_running || fail "the program ended"
    local status
    status=$(drv until "$MAIN" 1010 "重启未完成：Windows 没有接受请求" 10000) || status=$(drv text "$MAIN" 1010)
    expect_eq "$status" "重启未完成：Windows 没有接受请求" "the window's status"
}
