# Quiet in the background: hidden behind its icon the program wakes for the moments that matter, not
# every second, and still announces its request at the first moment of the minute before it and makes it
# in the first second of its minute; shown, its clock runs every second.

# Started with /s as at logon, the clock then set 20 seconds ahead (the time service's step: the clock
# moves and WM_TIMECHANGE goes to every window): the timer aimed before the step is aimed anew; the notice
# comes at the first moment of the minute before the request by the new clock, and the shutdown goes out
# once, at the first moment of its minute.
test_hidden_program_fires_at_its_minute_after_a_clock_step() {
    notice_minute 40
    local due=$((NOTICE_EPOCH + 60))
    schedule_file "每天定时关机=$(epoch_hm "$due")" | ini_write
    program_clock +0
    app_start_relay /s
    main_wait
    no_countdown 1000
    drv hidden "$MAIN" 1000 || fail "the window showed"
    clock_step_told +20
    # The notice minute by the program's clock begins 20 s before the real one.
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH - 25)) ]; do sleep 0.5; done
    no_countdown 100
    expect_countdown 关机 "$(epoch_hm "$due")"
    # Made within a moment of its minute, so its notice came within a moment of the minute before.
    wait_exit 80 || fail "no request"
    local ended
    ended=$(date +%s.%N)
    awk -v e="$ended" -v at=$((due - 20)) 'BEGIN { exit !(e >= at && e < at + 2.5) }' ||
        fail "request at $ended, its minute began at $((due - 20)) by the program's clock"
    expect_fired 00000008
}

# Shown, the clock changes every second; hidden and shown again from the icon, it shows the time at once.
test_clock_runs_every_second_while_shown() {
    app_start
    main_wait
    local seen=() i
    for i in 1 2 3 4; do
        seen+=("$(drv text "$MAIN" 1002)")
        sleep 1.05
    done
    local distinct
    distinct=$(printf '%s\n' "${seen[@]}" | sort -u | wc -l)
    [ "$distinct" -ge 4 ] || fail "the clock did not change every second: ${seen[*]}"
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
