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
    expect_countdown 关机 "$(epoch_hm "$due")"
    note_countdown
    # Woken by the old clock it would show 20 s late. The bound allows for the program's waking and the
    # window's showing on a busy machine; the request's time is counted from the countdown's in the relay log.
    [ "$COUNTDOWN_SEEN_AT" -ge "$begins" ] && [ "$COUNTDOWN_SEEN_AT" -lt $((begins + 5)) ] ||
        fail "the countdown showed at $(date -d "@$COUNTDOWN_SEEN_AT" +%T), its minute began at $(date -d "@$begins" +%T) by the program's clock"
    wait_exit 80 || fail "no request"
    expect_a_minute_seen 1
    expect_fired 00000008
}

# Shown, the clock changes every second; hidden and shown again from the icon, it shows the time at once.
test_clock_runs_every_second_while_shown() {
    RELAY_FUNCTIONS='user32.SetWindowTextW' app_start_relay
    main_wait
    # The times the program writes into its clock, from its own calls, so a slow read on a busy machine
    # neither skips a second nor holds the test up: six in a row span five seconds, six with a late tick
    # or two, ten where the clock changed every other second.
    local shown=() deadline=$((SECONDS + 30)) first last
    while [ ${#shown[@]} -lt 6 ]; do
        [ $SECONDS -lt $deadline ] || fail "fewer than six times written into the clock in 30 s: ${shown[*]}"
        sleep 0.5
        mapfile -t shown < <(grep -aoE 'Call user32\.SetWindowTextW\([0-9a-f]+,[0-9a-f]+ L"[0-9]{2}:[0-9]{2}:[0-9]{2}"\)' \
            "$E2E_DIR/relay.log" | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | uniq | head -6)
    done
    first=$(day_seconds "${shown[0]}")
    last=$(day_seconds "${shown[5]}")
    [ $(((last - first + 86400) % 86400)) -le 7 ] || fail "the clock did not change every second: ${shown[*]}"
    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide"
    sleep 3
    tray_click 1
    drv visible "$MAIN" 5000 || fail "the icon did not show the window"
    sleep 0.5
    local before now_shown after behind
    before=$(date +%s)
    now_shown=$(drv text "$MAIN" 1002)
    after=$(date +%s)
    # The shown clock ticks once a second from whenever it started, so it may stand a tick and a second
    # behind the moment the read began, and ahead of it by what the read took; left as it was while
    # hidden, it would be three seconds behind or more.
    behind=$((($(day_seconds "$(date -d "@$before" +%T)") - $(day_seconds "$now_shown") + 86400) % 86400))
    [ "$behind" -le 2 ] || [ $((86400 - behind)) -le $((after - before)) ] ||
        fail "shown again, the clock read $now_shown between $(date -d "@$before" +%T) and $(date -d "@$after" +%T)"
}
