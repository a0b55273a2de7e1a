# The life of one request, from its notice to its end, where it changes state: another window over its
# countdown, 照常 and a wake, a process that stood still, Windows back inside the minute a restart was
# made in, a clock a day away and back, a request Windows did not take. Each waits for a minute to begin.

# counts_a_whole_minute_again SECONDS WHAT: the countdown shows again after WHAT, its seconds left
# matching SECONDS (a whole minute, less what the reading took).
counts_a_whole_minute_again() {
    drv visible "$COUNTDOWN" 5000 || fail "no countdown after $2"
    [[ "$(drv text "$COUNTDOWN" 202)" =~ ^还有\ ($1)\ 秒$ ]] ||
        fail "not a whole minute after $2: $(drv text "$COUNTDOWN" 202)"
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
    notice_minute 45
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    local l t r b i
    read -r l t r b < <(drv rect "$COUNTDOWN") || fail "no countdown"
    (cd "$E2E_DIR" && exec wine "$DRIVER_EXE" topmost 遮挡 $((l - 20)) $((t - 20)) $((r + 20)) $((b + 20)) >/dev/null 2>&1) &
    drv wait 遮挡 10000 >/dev/null || fail "no window to cover the countdown"
    for i in $(seq 1 20); do
        drv above "$COUNTDOWN" 遮挡 >/dev/null 2>&1 && break
        sleep 0.1
    done
    drv above "$COUNTDOWN" 遮挡 >/dev/null || fail "the countdown stayed under a top-most window that came after it"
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
    counts_a_whole_minute_again '5[5-9]|60' "the wake"
    made_a_minute_after "$woke" 00000008 "the wake"
}

# The program stood still in its countdown (stopped, as Windows may stop a desktop program while the
# screen is off) and went on 20 seconds into the request's minute: the countdown starts again with a whole
# minute, and the request is made a minute after it went on, not at once.
test_life_a_process_that_stood_still_counts_a_whole_minute_again() {
    notice_minute 40
    schedule_file "每天定时重启=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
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
    counts_a_whole_minute_again '5[0-9]|60' "it went on"
    made_a_minute_after "$resumed" 00000002 "it went on"
}

# A daily restart is made, and Windows is back and the logon entry starts the program inside the same
# minute: the request is in the user's record as made, so it is neither announced nor made again.
test_life_a_restart_made_is_not_made_again_inside_its_minute() {
    notice_minute 35
    schedule_file "每天定时重启=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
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
    notice_minute 40
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    program_clock +0
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    countdown_press "$COUNTDOWN_CANCEL"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次"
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
    notice_minute 35
    local second=$((NOTICE_EPOCH + 60))
    schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$(epoch_hm "$second")" | ini_write
    # Wine's ExitWindowsEx starts wineboot to end the session: a folder in its place, and it fails. The
    # prefix's files are links to the template's, so the link goes and the template stays as it was.
    local boot="$WINEPREFIX/drive_c/windows/system32/wineboot.exe"
    rm -f "$boot" && mkdir "$boot" || fail "could not take wineboot away"
    app_start_relay /s
    main_wait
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
