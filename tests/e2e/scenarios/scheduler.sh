# Schedules fire: the real ExitWindowsEx call is read from Wine's relay log. Nothing fires unannounced: a
# request whose minute is already running when the program starts is announced at once, by the countdown
# window, and made a minute later.

# Started with /s inside its request's minute, as at a logon at 23:00:20 with a daily 23:00: the countdown
# shows at once, with no click, and the shutdown goes out a minute later, not at the first tick.
test_request_in_its_minute_waits_a_minute_after_its_notice() {
    minute_safe 25
    local hm start
    hm=$(now_hm)
    schedule_file "每天定时关机=$hm" | ini_write
    start=$(date +%s)
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$(now_hm "@$((start + 60))")"
    screenshot countdown
    drv hidden "$MAIN" 1000 || fail "the window showed"
    sleep 40
    app_running || fail "fired before a minute of notice"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    wait_exit 40 || fail "did not fire"
    local ended
    ended=$(date +%s)
    [ $((ended - start)) -ge 60 ] || fail "fired $((ended - start)) s after the start"
    expect_fired 00000008
}

# A restart, and a shutdown and a restart of the same minute: the shutdown is announced and made, and the
# restart never is.
test_restart_schedules_fire_with_reboot() {
    minute_safe 25
    local d
    d=$(date +%-d)
    schedule_file "每月定时重启日期=$d" "每月定时重启时间=$(now_hm)" | ini_write
    app_start_relay
    main_wait
    expect_countdown 重启 "$(now_hm '+1 minute')"
    wait_exit 80 || fail "did not fire"
    expect_fired 00000002
}

test_shutdown_wins_over_restart_in_the_same_minute() {
    minute_safe 25
    local names=(周日 周一 周二 周三 周四 周五 周六)
    schedule_file "每天定时重启=$(now_hm)" "每周定时关机周几=${names[$(date +%w)]}" "每周定时关机时间=$(now_hm)" | ini_write
    app_start_relay
    main_wait
    expect_countdown 关机 "$(now_hm '+1 minute')"
    wait_exit 80 || fail "did not fire"
    expect_fired 00000008
}

# A minutes-after-start value passed before the program started (the machine has been up for more than a
# minute): announced at the first tick, made a minute later; a one-off of this minute the same.
test_overdue_boot_schedule_is_announced_then_fires() {
    minute_safe 25
    schedule_file "每次开机X分钟关机=1" | ini_write
    local start
    start=$(date +%s)
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$(now_hm "@$((start + 60))")"
    sleep 30
    app_running || fail "fired without a minute's notice"
    wait_exit 50 || fail "did not fire"
    expect_fired 00000008
    [ $(($(date +%s) - start)) -ge 60 ] || fail "fired $(($(date +%s) - start)) s after the start"
}

test_schedule_for_another_minute_does_not_fire() {
    minute_safe 12
    schedule_file "每天定时关机=$(now_hm '+2 minutes')" "定时重启日期=$(now_date)" "定时重启时间=$(now_hm '-1 minute')" \
        "每月定时关机日期=$(date -d '+1 day' +%-d)" "每月定时关机时间=$(now_hm)" "每次开机X分钟重启=0" | ini_write
    app_start_relay
    main_wait
    sleep 3
    app_running || fail "program ended"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    no_countdown 500
    # The clock runs: both labels show today's date and the time.
    expect_eq "$(drv text "$MAIN" 1001)" "$(date +%Y-%m-%d)" "date label"
    [[ "$(drv text "$MAIN" 1002)" =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] || fail "time label: $(drv text "$MAIN" 1002)"
}
