# The schedule lists of the main window: every value the file holds has its line, and a line whose
# schedule will not fire says so after its text.

# Values the tick never meets keep their lines, marked "（不会执行）"; a one-off in a past year is marked
# "（已过）"; a line that fires (the 31st, which some months lack) stays as it always was.
test_lists_mark_schedules_that_will_not_fire() {
    local monthly
    monthly=$(now_hm '+3 hours')
    schedule_file 定时关机日期=2027-02-30 定时关机时间=23:00 每天定时关机=24:00 每周定时关机周几=星期五 \
        每周定时关机时间=18:00 每月定时关机日期=32 每月定时关机时间=08:00 \
        定时重启日期=2020-01-01 定时重启时间=08:00 每天定时重启=12:60 每月定时重启日期=31 "每月定时重启时间=$monthly" |
        ini_write
    app_start
    main_wait
    expect_eq "$(drv lines "$MAIN" 1005)" "$(printf '%s\n' \
        '2027-02-30 23:00      (定时关机)（不会执行）' \
        '24:00                 (每天定时关机)（不会执行）' \
        '星期 18:00            (每周定时关机)（不会执行）' \
        '32号 08:00            (每月定时关机)（不会执行）')" "List1"
    expect_eq "$(drv lines "$MAIN" 1008)" "$(printf '%s\n' \
        '2020-01-01 08:00      (定时重启)（已过）' \
        '12:60                 (每天定时重启)（不会执行）' \
        "31号 $monthly            (每月定时重启)")" "List2"
    window_screenshot list-marks "$MAIN"
}

# A one-off five minutes ahead, then the program's own clock moved ten minutes on (so it is never
# announced or due): the line gets its mark within a tick, without a restart, and the other list, whose
# lines did not change, keeps the user's selection. Hidden behind the icon, with the clock moved back
# again, the mark goes at the next minute's tick.
test_lists_mark_a_one_off_once_its_minute_passes() {
    local at day hm year
    at=$(($(date +%s) + 300))
    day=$(date -d "@$at" +%Y-%m-%d)
    hm=$(date -d "@$at" +%H:%M)
    year=$(($(date +%Y) + 1))
    schedule_file "定时关机日期=$day" "定时关机时间=$hm" "定时重启日期=$year-05-01" 定时重启时间=09:00 | ini_write
    program_clock +0
    app_start_relay
    main_wait
    local ahead="$day $hm      (定时关机)"
    expect_eq "$(drv lines "$MAIN" 1005)" "$ahead" "List1 before its minute"
    expect_eq "$(drv cursel "$MAIN" 1008 0)" 0 "List2 selection"

    clock_step +600
    local deadline=$((SECONDS + 10))
    until [ "$(drv lines "$MAIN" 1005)" = "$ahead（已过）" ]; do
        [ $SECONDS -lt $deadline ] || fail "no mark after the minute passed: [$(drv lines "$MAIN" 1005)]"
        sleep 0.5
    done
    expect_eq "$(drv cursel "$MAIN" 1008)" 0 "List2 selection after List1 changed"

    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide"
    # Past the last per-second tick: the timer is aimed at the next minute now.
    sleep 3
    clock_step -600
    deadline=$((SECONDS + 75))
    until [ "$(drv lines "$MAIN" 1005)" = "$ahead" ]; do
        [ $SECONDS -lt $deadline ] || fail "hidden, the mark stayed: [$(drv lines "$MAIN" 1005)]"
        sleep 1
    done
    app_running || fail "the program ended"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
}
