# What stands between a schedule and the computer going off: a whole minute of a countdown the user could
# see, counted from when it showed; the record of cancels and requests, trusted for a kind an
# administrator locked only where this program wrote it; and the record's lock, which holds up the
# user's own request but never a locked one. Requests and the moments the countdown showed come from
# Wine's relay log, each line stamped with Wine's tick count. Each scenario waits for a minute to begin.
RELAY_FUNCTIONS='user32.ExitWindowsEx;user32.ShowWindow;shell32.Shell_NotifyIconW'
RELAY_DEBUG=+timestamp
RECORD_KEY='HKCU\Software\松汐定时关机\取消与推迟'
WAITING_HINT="时间已到，但另一个程序占用着本程序的记录：它放开后才执行。"

# made_minutes: the minute a request of the notice minute is made in, "hh:mm|hh:mm": NOTICE_HM, or the
# next where a busy machine started the program only once NOTICE_HM had begun.
made_minutes() { echo "$NOTICE_HM|$(epoch_hm $((NOTICE_EPOCH + 60)))"; }

# counting_down ACTION [locked]: the program started hidden, its relay logged, and the countdown of the
# request of the notice minute shown and noted.
counting_down() {
    app_start_relay /s
    main_wait
    expect_countdown "$1" "$(made_minutes)" ${2:+"$2"}
    note_countdown
}

# await_requests COUNT BY WHAT: the relay log holds COUNT requests by the moment BY (seconds since 1970),
# while the program goes on.
await_requests() {
    until [ "$(relay_calls user32.ExitWindowsEx | wc -l)" -ge "$1" ]; do
        [ "$(date +%s)" -lt "$2" ] || fail "$3 not requested by $(date -d "@$2" +%T)"
        sleep 0.5
    done
}

# windows_takes_no_request: Wine's ExitWindowsEx starts wineboot to end the session; a folder in its place,
# and every request fails, so the program goes on after one. The prefix's files are links to the
# template's, so the link goes and the template stays as it was.
windows_takes_no_request() {
    local boot="$WINEPREFIX/drive_c/windows/system32/wineboot.exe"
    rm -f "$boot" && mkdir "$boot" || fail "could not take wineboot away"
}

# lock_daily 关机|重启 HH:MM: the machine's policy makes that action every day at HH:MM, no cancel allowed.
lock_daily() {
    local key="HKLM\\SOFTWARE\\Policies\\TimedShutdown\\$1"
    wine reg add "$key" /v "每天定时$1" /d "$2" /f >/dev/null 2>&1 &&
        wine reg add "$key" /v 允许取消 /t REG_DWORD /d 0 /f >/dev/null 2>&1 || fail "policy of $1 not written"
}

# made_by_hand 关机|重启 VERSION EPOCH: the record, written by hand in the text form VERSION (3, or the older
# 2), says that action was made in the minute of EPOCH, 25 hours still to go.
made_by_hand() {
    wine reg add "$RECORD_KEY" /v "$1" /d "$2;M$(minute_index "$3")/90000000@0" /f >/dev/null 2>&1 ||
        fail "record of $1 not written"
}

# busy N: N processes that each take a core for the rest of the scenario (200 s at most).
BUSY_PIDS=()
busy() {
    local i previous
    for ((i = 0; i < $1; i++)); do
        timeout 200 yes >/dev/null &
        BUSY_PIDS+=($!)
    done
    previous=$(trap -p EXIT)
    previous=${previous#"trap -- '"}
    previous=${previous%"' EXIT"}
    # The scenario's own status passed on to the trap before it.
    trap "st=\$?; kill ${BUSY_PIDS[*]} 2>/dev/null; (exit \$st); $previous" EXIT
}

# hold_record_lock: another program of the user's takes the record's lock, and holds it until
# release_record_lock.
LOCK_PID=
hold_record_lock() {
    local in="$E2E_DIR/lock.in" out="$E2E_DIR/lock.out" deadline=$((SECONDS + 60))
    mkfifo "$in"
    (cd "$E2E_DIR" && exec wine "$DRIVER_EXE" holdlock <"$in" >"$out" 2>&1) &
    LOCK_PID=$!
    exec {LOCK_IN}>"$in"
    until grep -q '^held' "$out" 2>/dev/null; do
        kill -0 "$LOCK_PID" 2>/dev/null || fail "the lock's holder ended: [$(cat "$out" 2>/dev/null)]"
        [ $SECONDS -lt $deadline ] || fail "the record's lock not held within 60 s (a Wine process started on a busy machine): [$(cat "$out" 2>/dev/null)]"
        sleep 0.2
    done
}
release_record_lock() {
    local deadline=$((SECONDS + 10))
    # In a child: a holder that has gone must not take this shell with it (SIGPIPE).
    (printf '\n' >&"$LOCK_IN") 2>/dev/null
    exec {LOCK_IN}>&-
    until grep -q '^released' "$E2E_DIR/lock.out"; do
        [ $SECONDS -lt $deadline ] || fail "the record's lock not let go within 10 s: [$(cat "$E2E_DIR/lock.out")]"
        sleep 0.2
    done
}

# A shutdown and a restart in one minute, 照常 on the shutdown's countdown, and Windows takes neither, so
# the program goes on: each is made a whole minute after its own countdown showed; the restart's minute
# counts from its window, not from the tick that announced it.
test_trust_the_second_request_of_a_minute_after_go_ahead() {
    windows_takes_no_request
    notice_minute 10
    schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$NOTICE_HM" | ini_write
    counting_down 关机
    local shown=$SECONDS
    countdown_press "$COUNTDOWN_GO_AHEAD"
    drv hidden "$COUNTDOWN" 5000 || fail "照常 left the countdown up"
    await_requests 1 $(($(date +%s) + 75 - (SECONDS - shown))) "the shutdown"
    expect_countdown 重启 "$(epoch_hm $((NOTICE_EPOCH + 60)))|$(epoch_hm $((NOTICE_EPOCH + 120)))"
    note_countdown
    await_requests 2 $(($(date +%s) + 90)) "the restart"
    expect_eq "$(relay_calls user32.ExitWindowsEx | tr '\n' ' ')" \
        "Call user32.ExitWindowsEx(00000008,$SHUTDOWN_REASON) Call user32.ExitWindowsEx(00000002,$SHUTDOWN_REASON) " \
        "ExitWindowsEx calls"
    expect_a_minute_seen 2
}

# The program's clock stepped five minutes ahead, over the request's minute, while its countdown shows
# (a time sync): the request is made once the countdown has been up a whole minute, not at the step.
test_trust_a_clock_stepped_over_the_countdown_cuts_it_short_by_nothing() {
    program_clock +0
    notice_minute 10
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    counting_down 关机
    clock_step_told +300
    wait_exit 100 || fail "no request within 100 s of the step"
    expect_fired 00000008
    expect_a_minute_seen 1
}

# A busy processor from before the program starts (one per locale, and the locales run this scenario
# side by side; none of its own where the whole level runs loaded, scripts/test-loaded.sh): the program
# is slow to show its countdown, and the minute still counts from when it shows.
test_trust_a_loaded_machine_still_gets_a_whole_minute() {
    notice_minute 10
    schedule_file "每天定时重启=$NOTICE_HM" | ini_write
    [ -n "${TS_E2E_LOADED:-}" ] || busy 1
    app_start_relay /s
    main_wait
    expect_countdown 重启 "$(made_minutes)"
    note_countdown
    wait_exit 120 || fail "no request within 120 s of the countdown on a loaded machine"
    [ ${#BUSY_PIDS[@]} -eq 0 ] || kill "${BUSY_PIDS[@]}" 2>/dev/null
    expect_fired 00000002
    expect_a_minute_seen 1
}

# locked_request_despite_made_by_hand 关机|重启 MODE VERSION: the machine's locked daily request and the
# user's record, written by hand, saying it was made in that very minute: announced with no choice and
# made (ExitWindowsEx with MODE) a minute after it showed.
locked_request_despite_made_by_hand() {
    notice_minute 10
    schedule_file | ini_write
    lock_daily "$1" "$NOTICE_HM"
    made_by_hand "$1" "$3" "$NOTICE_EPOCH"
    counting_down "$1" locked
    wait_exit 100 || fail "the locked $1 not made within 100 s of its countdown"
    expect_fired "$2"
    expect_a_minute_seen 1
}
test_trust_a_made_entry_by_hand_holds_no_locked_shutdown() { locked_request_despite_made_by_hand 关机 00000008 3; }
test_trust_an_older_made_entry_by_hand_holds_no_locked_restart() { locked_request_despite_made_by_hand 重启 00000002 2; }

# The same entries on the user's own daily shutdown and restart cover them, in either form: neither is
# announced, and the tip names tomorrow's shutdown.
test_trust_a_made_entry_covers_the_users_own_requests() {
    notice_minute 10
    schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$NOTICE_HM" | ini_write
    made_by_hand 关机 3 "$NOTICE_EPOCH"
    made_by_hand 重启 2 "$NOTICE_EPOCH"
    app_start /s
    main_wait
    local wanted tip= deadline=$((SECONDS + 15))
    wanted="松汐定时关机\\n下次关机：$(day_word $((NOTICE_EPOCH + 86400))) $NOTICE_HM"
    until [ "$tip" = "$wanted" ]; do
        [ $SECONDS -lt $deadline ] || fail "the tip within 15 s: expected [$wanted], got [$tip]"
        tip=$(tray_tip)
    done
    no_countdown 1000
    app_quit
}

# user_request_waits_for_a_held_lock before|countdown: another program holds the record's lock, taken
# before the program starts or while the user's daily shutdown counts down: due, it stands at 还有 0 秒
# and says why, nothing is asked of Windows, and once the lock is let go it is made.
user_request_waits_for_a_held_lock() {
    [ "$1" = before ] && hold_record_lock
    notice_minute 10
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    counting_down 关机
    [ "$1" = countdown ] && hold_record_lock
    local by=$(($(date +%s) + 80))
    drv until "$COUNTDOWN" 203 "$WAITING_HINT" $(((by - $(date +%s)) * 1000)) >/dev/null ||
        fail "by $(date -d "@$by" +%T) the countdown did not say it waits for the record: [$(drv text "$COUNTDOWN" 203)], [$(drv text "$COUNTDOWN" 202)], status [$(drv text "$MAIN" 1010)]"
    expect_eq "$(drv text "$COUNTDOWN" 202)" "还有 0 秒" "time left while the lock is held"
    window_screenshot countdown-waiting "$COUNTDOWN"
    # Three seconds more of the lock held: still nothing asked.
    sleep 3
    expect_eq "$(drv text "$COUNTDOWN" 202)" "还有 0 秒" "time left while the lock is held"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls while the lock is held"
    release_record_lock
    wait_exit 30 || fail "not made within 30 s of the lock let go"
    expect_fired 00000008
    expect_a_minute_seen 1
}
test_trust_a_lock_held_from_before_the_start_holds_the_users_request() { user_request_waits_for_a_held_lock before; }
test_trust_a_lock_taken_in_the_countdown_holds_the_users_request() { user_request_waits_for_a_held_lock countdown; }

# The machine's locked daily shutdown while another program of the user's holds the record's lock
# throughout: made a minute after its countdown showed, the lock still held.
test_trust_a_held_lock_holds_no_locked_request() {
    hold_record_lock
    notice_minute 10
    schedule_file | ini_write
    lock_daily 关机 "$NOTICE_HM"
    counting_down 关机 locked
    local by=$(($(date +%s) + 80))
    until [ -n "$(relay_calls user32.ExitWindowsEx)" ]; do
        kill -0 "$LOCK_PID" 2>/dev/null || fail "the lock's holder ended before the request"
        [ "$(date +%s)" -lt "$by" ] || fail "no request by $(date -d "@$by" +%T), the lock held"
        sleep 0.5
    done
    expect_fired 00000008
    expect_a_minute_seen 1
}
