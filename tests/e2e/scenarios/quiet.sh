# Quiet in the background: hidden behind its icon the program wakes for the moments that matter, not
# every second, and still announces its request at the first moment of the minute before it and makes it
# a minute later; shown, its clock runs every second.

# Started with /s as at logon, the clock then set 20 seconds ahead (the time service's step: the clock
# moves and WM_TIMECHANGE goes to every window): the timer aimed before the step is aimed anew; the notice
# comes at the first moment of the minute before the request by the new clock, and the shutdown goes out
# once, a minute after the countdown showed.
test_hidden_program_fires_at_its_minute_after_a_clock_step() {
    notice_minute 40
    local due=$((NOTICE_EPOCH + 60))
    schedule_file "每天定时关机=$(epoch_hm "$due")" | ini_write
    program_clock +0
    RELAY_FUNCTIONS='user32.ExitWindowsEx;user32.ShowWindow;shell32.Shell_NotifyIconW' RELAY_DEBUG=+timestamp \
        app_start_relay /s
    main_wait
    no_countdown 1000
    drv hidden "$MAIN" 1000 || fail "the window showed"
    clock_step_told +20
    # The notice minute by the program's clock begins 20 s before the real one.
    local begins=$((NOTICE_EPOCH - 20))
    while [ "$(date +%s)" -lt $((begins - 5)) ]; do sleep 0.5; done
    no_countdown 100
    drv visible "$COUNTDOWN" 20000 >/dev/null || fail "no countdown"
    local seen
    seen=$(date +%s.%N)
    expect_countdown 关机 "$(epoch_hm "$due")"
    note_countdown
    # Woken by the old clock it would show 20 s late. The bound allows for the program's waking and the
    # window's showing on a busy machine; the request's time is counted from the countdown's in the relay log.
    awk -v s="$seen" -v at="$begins" 'BEGIN { exit !(s >= at && s < at + 5) }' ||
        fail "the countdown showed at $seen, its minute began at $begins by the program's clock"
    wait_exit 80 || fail "no request"
    expect_a_minute_seen 1
    expect_fired 00000008
}

# Shown, the clock changes every second; hidden and shown again from the icon, it shows the time at once.
test_clock_runs_every_second_while_shown() {
    app_start
    main_wait
    # Five times read within 5.5 s: a clock that changes every second shows them in four seconds and a
    # late tick; one that changes every other second needs six. Read as often as the driver can, so a
    # slow read on a busy machine does not skip a second.
    local seen=() deadline
    deadline=$(($(date +%s%N) / 1000000 + 5500))
    while [ "$(printf '%s\n' "${seen[@]}" | sort -u | grep -c .)" -lt 5 ]; do
        [ $(($(date +%s%N) / 1000000)) -lt "$deadline" ] || fail "the clock did not change every second: ${seen[*]}"
        seen+=("$(drv text "$MAIN" 1002)")
        sleep 0.2
    done
    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide"
    sleep 3
    tray_click 1
    drv visible "$MAIN" 5000 || fail "the icon did not show the window"
    sleep 0.5
    local before shown after behind
    before=$(date +%s)
    shown=$(drv text "$MAIN" 1002)
    after=$(date +%s)
    # The shown clock ticks once a second from whenever it started, so it may stand a tick and a second
    # behind the moment the read began, and ahead of it by what the read took; left as it was while
    # hidden, it would be three seconds behind or more.
    behind=$((($(day_seconds "$(date -d "@$before" +%T)") - $(day_seconds "$shown") + 86400) % 86400))
    [ "$behind" -le 2 ] || [ $((86400 - behind)) -le $((after - before)) ] ||
        fail "shown again, the clock read $shown between $(date -d "@$before" +%T) and $(date -d "@$after" +%T)"
}
